package com.kestovan.nuv.maven;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.apache.maven.project.MavenProject;

/** The program's version information: what the pom says, under what the parameter gives. */
final class VersionDefaults {
    private static final Pattern LEADING_NUMBERS = Pattern.compile("\\d+(?:\\.\\d+){0,3}");

    private VersionDefaults() {}

    static Map<String, String> over(MavenProject project, Map<String, String> given) {
        Map<String, String> strings = new LinkedHashMap<>();
        String numbers = leadingNumbers(project.getVersion());
        put(strings, "FileVersion", numbers);
        put(strings, "ProductVersion", numbers);
        put(strings, "ProductName", project.getName());
        put(strings, "CompanyName", project.getOrganization() == null ? null : project.getOrganization().getName());
        put(strings, "FileDescription", project.getDescription());
        if (given != null)
            for (Map.Entry<String, String> entry : given.entrySet()) {
                // nuvpack takes keys in any case; one value per key, and an empty one drops the default.
                strings.keySet().removeIf(key -> key.equalsIgnoreCase(entry.getKey()));
                if (entry.getValue() != null && !entry.getValue().isEmpty()) strings.put(entry.getKey(), entry.getValue());
            }
        return strings;
    }

    /** "2.5.1" of "2.5.1-SNAPSHOT", at most four numbers as Windows keeps them; null when it starts otherwise. */
    static String leadingNumbers(String version) {
        if (version == null) return null;
        Matcher m = LEADING_NUMBERS.matcher(version);
        return m.lookingAt() ? m.group() : null;
    }

    // A pom's description often spans indented lines.
    private static void put(Map<String, String> strings, String key, String value) {
        if (value == null) return;
        String text = value.trim().replaceAll("\\s+", " ");
        if (!text.isEmpty()) strings.put(key, text);
    }
}
