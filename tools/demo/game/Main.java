import demo.Library;
import java.awt.Font;
import java.awt.GraphicsEnvironment;
import java.io.File;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.SwingConstants;
import javax.swing.SwingUtilities;
import javax.swing.Timer;
import javax.swing.WindowConstants;

// The demo mirror's "game": it prints what the launcher gave it, checks that the class
// path, the natives folder, the assets and the game folder are really there, and shows the
// same in a small window that closes itself after a while (or when the player closes it).
public class Main {
    public static void main(String[] args) throws Exception {
        String user = "", version = "", gameDir = "", assetsDir = "", index = "";
        for (int i = 0; i + 1 < args.length; i++) {
            switch (args[i]) {
                case "--username": user = args[i + 1]; break;
                case "--version": version = args[i + 1]; break;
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
        boolean assets = new File(assetsDir, "indexes/" + index + ".json").isFile();
        boolean folder = new File(gameDir).getCanonicalPath()
                .equals(new File(System.getProperty("user.dir")).getCanonicalPath());
        String[] lines = {
            Library.greeting() + " " + user,
            "version " + version,
            "game folder " + gameDir + (folder ? " (working folder)" : " (NOT the working folder)"),
            "assets " + assetsDir + " index " + index + (assets ? " found" : " MISSING"),
            "natives " + (natives ? "found" : "MISSING") + ", library on the class path",
        };
        for (String line : lines) {
            System.out.println(line);
        }
        if (GraphicsEnvironment.isHeadless()) {
            System.out.println("no display: the demo game ends without a window");
            return;
        }
        try {
            SwingUtilities.invokeAndWait(() -> showWindow(lines));
        } catch (Throwable problem) {
            System.out.println("no window: " + problem);
        }
    }

    private static void showWindow(String[] lines) {
        JFrame frame = new JFrame("Vorlane demo game");
        JLabel label = new JLabel("<html>" + String.join("<br>", lines) + "</html>",
                SwingConstants.CENTER);
        label.setFont(label.getFont().deriveFont(Font.PLAIN, 13f));
        frame.add(label);
        frame.setSize(520, 200);
        frame.setLocationRelativeTo(null);
        frame.setDefaultCloseOperation(WindowConstants.DISPOSE_ON_CLOSE);
        frame.setVisible(true);
        Timer closer = new Timer(20000, event -> frame.dispose());
        closer.setRepeats(false);
        closer.start();
        System.out.println("window shown; it closes in 20 seconds");
    }
}
