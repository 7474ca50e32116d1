import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

// Stands in for a step of a Forge or NeoForge installer: copies --input to --output, as a
// patcher turns one jar into another. "--mode fail" ends with an error, "--mode hang" never
// ends (it writes "started" to its output first, so a test knows it runs), "--mode garble"
// writes something else than its input.
public final class Processor {
    public static void main(String[] args) throws Exception {
        String input = null;
        String output = null;
        String mode = "copy";
        for (int i = 0; i + 1 < args.length; i += 2) {
            switch (args[i]) {
                case "--input": input = args[i + 1]; break;
                case "--output": output = args[i + 1]; break;
                case "--mode": mode = args[i + 1]; break;
                default: break;
            }
        }
        System.out.println("processing " + input + " into " + output);
        Path target = Paths.get(output);
        Files.createDirectories(target.getParent());
        if (mode.equals("hang")) {
            Files.write(target, "started".getBytes("UTF-8"));
            Thread.sleep(Long.MAX_VALUE);
        }
        if (mode.equals("fail")) {
            System.out.println("patch does not apply");
            System.exit(3);
        }
        byte[] content = Files.readAllBytes(Paths.get(input));
        if (mode.equals("garble")) {
            content = "garbled".getBytes("UTF-8");
        }
        Files.write(target, content);
    }
}
