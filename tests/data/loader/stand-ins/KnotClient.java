package net.fabricmc.loader.impl.launch.knot;

// Stands in for Fabric's main class: says that it runs and what the class path holds,
// then starts the tiny game, as the real one starts the game after loading the mods.
public final class KnotClient {
    public static void main(String[] args) throws Exception {
        System.out.println("loader main: " + KnotClient.class.getName() + " classpath="
                + System.getProperty("java.class.path"));
        Class.forName("Main").getMethod("main", String[].class).invoke(null, (Object) args);
    }
}
