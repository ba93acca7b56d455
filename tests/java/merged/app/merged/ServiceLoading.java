package merged;

import java.util.ServiceLoader;

/** The providers as the class library finds them. */
class ServiceLoading {
    static String greetings() {
        StringBuilder text = new StringBuilder();
        for (Greeter greeter : ServiceLoader.load(Greeter.class)) text.append(text.length() == 0 ? "" : ", ").append(greeter.greet());
        return text.toString();
    }
}
