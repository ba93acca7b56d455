package paths;

import java.io.File;

// Prints the launcher's paths as Java sees them, every character beyond ASCII written as a
// backslash, "u" and four hex digits (so the output does not depend on the console's code
// page), and whether they name what they should.
public class Main {
    public static void main(String[] args) throws Exception {
        String appPath = System.getProperty("nuv.app.path");
        String home = System.getProperty("application.home");
        System.out.println("nuv.app.path=" + escaped(appPath));
        System.out.println("application.home=" + escaped(home));
        System.out.println("java.class.path=" + escaped(System.getProperty("java.class.path")));
        System.out.println("user.dir=" + escaped(System.getProperty("user.dir")));
        System.out.println("app is file=" + (appPath != null && new File(appPath).isFile()));
        System.out.println("home is folder=" + (home != null && new File(home).isDirectory()));
        String load = System.getProperty("paths.load");
        if (load != null) System.out.println("loaded " + escaped(Class.forName(load, false, Main.class.getClassLoader()).getName()));
        // The support classes load the launcher by nuv.app.path to reach its natives.
        if (System.getProperty("paths.native") != null) {
            com.kestovan.nuv.SystemTrayMenu menu = new com.kestovan.nuv.SystemTrayMenu();
            menu.AppendSeparator();
            System.out.println("menu natives reached");
        }
        System.out.flush();
    }

    static String escaped(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c >= 0x20 && c < 0x7F) out.append(c);
            else out.append("\\u").append(Integer.toHexString(0x10000 | c).substring(1).toUpperCase());
        }
        return out.toString();
    }
}
