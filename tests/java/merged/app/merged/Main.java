package merged;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.util.ArrayList;
import java.util.List;

/** Uses each library the program was merged from, and says which of their entries it found. */
public class Main {
    public static void main(String[] args) throws Exception {
        System.out.println("signed library: " + signed.Library.greeting());
        System.out.println("release: " + release.Where.release());
        for (String provider : lines("META-INF/services/merged.Greeter"))
            System.out.println("provider: " + ((Greeter) Class.forName(provider).newInstance()).greet());
        if (hasServiceLoader()) System.out.println("service loader: " + ServiceLoading.greetings());
        System.out.println("licence: " + lines("META-INF/LICENSE").get(0));
        System.out.flush();
    }

    // Not in every class library (the suite's real VM has none).
    private static boolean hasServiceLoader() {
        try {
            Class.forName("java.util.ServiceLoader");
            return true;
        } catch (ClassNotFoundException e) {
            return false;
        }
    }

    private static List<String> lines(String resource) throws IOException {
        List<String> lines = new ArrayList<String>();
        InputStream in = Main.class.getClassLoader().getResourceAsStream(resource);
        if (in == null) throw new IOException("no " + resource);
        BufferedReader reader = new BufferedReader(new InputStreamReader(in, "UTF-8"));
        for (String line; (line = reader.readLine()) != null; )
            if (!line.trim().isEmpty() && !line.startsWith("#")) lines.add(line.trim());
        reader.close();
        return lines;
    }
}
