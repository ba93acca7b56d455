package com.kestovan.nuv.maven;

import java.util.ArrayList;
import java.util.Collection;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The build flags for the goal's parameters, and which parameter each flag stands for. */
final class Flags {
    private final List<String> arguments = new ArrayList<>();
    private final Map<String, String> parameters = new LinkedHashMap<>();

    /** One flag with the value's text, when there is a value. */
    Flags value(String parameter, String flag, Object value) {
        parameters.put(flag, parameter);
        if (value != null) add(flag, value.toString());
        return this;
    }

    Flags values(String parameter, String flag, Collection<?> values) {
        parameters.put(flag, parameter);
        if (values != null) for (Object value : values) add(flag, String.valueOf(value));
        return this;
    }

    /** The flag once for each pair, as NAME=VALUE. */
    Flags pairs(String parameter, String flag, Map<?, ?> pairs) {
        parameters.put(flag, parameter);
        if (pairs != null) for (Map.Entry<?, ?> pair : pairs.entrySet()) add(flag, pair.getKey() + "=" + pair.getValue());
        return this;
    }

    Flags on(String parameter, String flag, boolean on) {
        parameters.put(flag, parameter);
        if (on) arguments.add(flag);
        return this;
    }

    String[] arguments() { return arguments.toArray(new String[0]); }

    /** nuvpack's message, with the parameter of the flag it names first, as the pom knows no flags. */
    String naming(String message) {
        String first = null;
        int at = Integer.MAX_VALUE;
        for (String flag : parameters.keySet()) {
            Matcher m = Pattern.compile("(?:^|[ (])" + Pattern.quote(flag) + "(?:[ =:)]|$)").matcher(message);
            if (m.find() && m.start() < at) {
                at = m.start();
                first = flag;
            }
        }
        return first == null ? message : message + " (parameter " + parameters.get(first) + ")";
    }

    private void add(String flag, String value) {
        arguments.add(flag);
        arguments.add(value);
    }
}
