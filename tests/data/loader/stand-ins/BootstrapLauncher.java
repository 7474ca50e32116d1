package cpw.mods.bootstraplauncher;

// Stands in for NeoForge's main class (it lives in the jar the installer's step produces):
// says that it runs and what the class path holds, then starts the tiny game.
public final class BootstrapLauncher {
    public static void main(String[] args) throws Exception {
        System.out.println("loader main: " + BootstrapLauncher.class.getName() + " classpath="
                + System.getProperty("java.class.path"));
        Class.forName("Main").getMethod("main", String[].class).invoke(null, (Object) args);
    }
}
