import java.util.Enumeration;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

// Lists the entries of a ZIP file as java.util.zip reads it, and reads every entry through.
public class ListEntries {
    public static void main(String[] args) throws Exception {
        try (ZipFile zip = new ZipFile(args[0])) {
            for (Enumeration<? extends ZipEntry> e = zip.entries(); e.hasMoreElements();) {
                ZipEntry entry = e.nextElement();
                byte[] buffer = new byte[8192];
                try (java.io.InputStream in = zip.getInputStream(entry)) {
                    while (in.read(buffer) >= 0) {}
                }
                System.out.println(entry.getName());
            }
        }
    }
}
