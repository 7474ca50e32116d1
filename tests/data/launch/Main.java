import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

// A stand-in for the game: checks what the launcher gave it and says so, printing its
// session the way old game versions do, and the account it was given. With a file "crash-me" in its folder it crashes
// the way the game does: the file's content becomes its crash report, and it exits with -1.
// A second line checks what every version file asks of a launcher, for the mirrors laid out
// like Mojang's servers.
public class Main {
    // How the test mirrors' stand-in native libraries begin: a system folder on the library
    // path may hold real files of the same names.
    private static final String NATIVE_MARK = "stands in for a native library";

    public static void main(String[] args) throws Exception {
        String user = "", token = "", gameDir = "", assetsDir = "", index = "";
        String uuid = "", userType = "", properties = "";
        for (int i = 0; i + 1 < args.length; i++) {
            switch (args[i]) {
                case "--username": user = args[i + 1]; break;
                case "--accessToken": token = args[i + 1]; break;
                case "--gameDir": gameDir = args[i + 1]; break;
                case "--assetsDir": assetsDir = args[i + 1]; break;
                case "--assetIndex": index = args[i + 1]; break;
                case "--uuid": uuid = args[i + 1]; break;
                case "--userType": userType = args[i + 1]; break;
                case "--userProperties": properties = args[i + 1]; break;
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
        System.out.println(modernChecks(assetsDir, index));
        System.out.println("java: " + System.getProperty("java.version") + " in "
                + System.getProperty("java.home"));
        // The launcher masks the token wherever it shows the output: its digest tells the
        // test which token arrived.
        System.out.println("account: uuid=" + uuid + " type=" + userType + " properties="
                + properties + " token-sha256=" + sha256(token));
        crashIfAsked();
    }

    // Every class-path entry exists, a stand-in native library sits in a folder of the
    // library path or on the class path, the asset index is in the assets folder, and the log configuration that
    // -Dlog4j.configurationFile names exists.
    private static String modernChecks(String assetsDir, String index) throws Exception {
        boolean classpath = true;
        for (String entry : System.getProperty("java.class.path").split(File.pathSeparator)) {
            classpath &= new File(entry).exists();
        }
        boolean natives = false;
        for (String folder : System.getProperty("java.library.path").split(File.pathSeparator)) {
            File[] libraries = new File(folder).listFiles(
                    (dir, name) -> name.startsWith("lib") && name.endsWith(".so"));
            for (File library : libraries == null ? new File[0] : libraries) {
                natives |= library.isFile() && startsWithMark(library);
            }
        }
        // From 1.19 on the native archives are class-path jars that LWJGL unpacks itself.
        for (String name : new String[] {"liblwjgl.so", "liblwjgl64.so"}) {
            var resource = ClassLoader.getSystemResource(name);
            if (resource != null) {
                try (var in = resource.openStream()) {
                    natives |= new String(in.readNBytes(NATIVE_MARK.length())).equals(NATIVE_MARK);
                }
            }
        }
        boolean assets = !assetsDir.isEmpty() && !index.isEmpty()
                && new File(assetsDir, "indexes/" + index + ".json").isFile();
        String logConfig = System.getProperty("log4j.configurationFile", "");
        boolean logconfig = !logConfig.isEmpty() && new File(logConfig).isFile();
        return "modern checks: classpath=" + classpath + " natives=" + natives + " assets=" + assets
                + " logconfig=" + logconfig;
    }

    private static String sha256(String text) throws Exception {
        byte[] digest = java.security.MessageDigest.getInstance("SHA-256")
                .digest(text.getBytes(java.nio.charset.StandardCharsets.UTF_8));
        StringBuilder hex = new StringBuilder();
        for (byte b : digest) {
            hex.append(String.format("%02x", b));
        }
        return hex.toString();
    }

    private static boolean startsWithMark(File library) throws Exception {
        try (var in = Files.newInputStream(library.toPath())) {
            return new String(in.readNBytes(NATIVE_MARK.length())).equals(NATIVE_MARK);
        }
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
