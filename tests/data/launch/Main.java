import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

// A stand-in for the game: checks what the launcher gave it and says so, printing its
// session the way old game versions do. With a file "crash-me" in its folder it crashes
// the way the game does: the file's content becomes its crash report, and it exits with -1.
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
        crashIfAsked();
    }

    private static void crashIfAsked() throws Exception {
        Path marker = Path.of("crash-me");
        if (!Files.isRegularFile(marker)) {
            return;
        }
        Path report = Path.of("crash-reports", "crash-2024-01-01_00.00.00-client.txt");
        Files.createDirectories(report.getParent());
        Files.copy(marker, report, StandardCopyOption.REPLACE_EXISTING);
        System.out.println(
            "#@!@# Game crashed! Crash report saved to: #@!@# " + report.toAbsolutePath());
        System.exit(-1);
    }
}
