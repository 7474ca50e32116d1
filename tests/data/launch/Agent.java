import java.util.Base64;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

// A stand-in for authlib-injector: a Java agent that says, before the game's first line,
// which login server it was given and the name in the metadata the launcher prefetched.
public class Agent {
    public static void premain(String apiRoot) {
        String prefetched = System.getProperty("authlibinjector.yggdrasil.prefetched", "");
        String metadata = new String(Base64.getDecoder().decode(prefetched),
                java.nio.charset.StandardCharsets.UTF_8);
        Matcher name = Pattern.compile("\"serverName\"\\s*:\\s*\"([^\"]*)\"").matcher(metadata);
        System.out.println("agent: api=" + apiRoot + " server="
                + (name.find() ? name.group(1) : "(none)"));
    }
}
