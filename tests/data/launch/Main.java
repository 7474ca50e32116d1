import java.io.File;

// A stand-in for the game: checks what the launcher gave it and says so, printing its
// session the way old game versions do.
public class Main {
    public static void main(String[] args) throws Exception {
        String user = "", token = "", gameDir = "", assetsDir = "", index = "";
        for (int i = 0; i + 1 < args.length; i++) {
            switch (args[i]) {
                case "--username": user = args[i + 1]; break;
                case "--accessToken": token = args[i + 1]; break;
                case "--gameDir": gameDir = args[i + 1]; break;
                case "--assetsDir": assetsDir = args[i + 1]; break;
                case "--assetIndex": index = args[i + 1]; break;
                default: break;
            }
        }
        boolean natives = false;
        for (String folder : System.getProperty("java.library.path").split(File.pathSeparator)) {
            natives |= new File(folder, "libdemo.so").isFile();
        }
        Class.forName("demo.Library");
        boolean assets = new File(assetsDir, "indexes/" + index + ".json").isFile()
                && new File(assetsDir, "objects").isDirectory();
        boolean folder = new File(gameDir).getCanonicalPath()
                .equals(new File(System.getProperty("user.dir")).getCanonicalPath());
        System.out.println("Setting user: " + user + ", session: token:" + token);
        System.out.println("game checks: natives=" + natives + " library=true assets=" + assets
                + " gameDir=" + folder);
    }
}
