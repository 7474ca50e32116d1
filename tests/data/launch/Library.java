package demo;

// A class only the library jar holds, so the game finds it only through the class path.
public class Library {}
