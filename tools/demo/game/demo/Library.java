package demo;

// Lives only in the library jar, so the game reaches it only through the class path.
public class Library {
    public static String greeting() {
        return "Hello from the demo library,";
    }
}
