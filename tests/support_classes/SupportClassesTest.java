import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.DataInputStream;
import java.io.IOException;
import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.TreeSet;

import org.junit.jupiter.api.Test;
import org.objectweb.asm.Type;

// The classes an application carries to reach the launcher's natives, as the
// launcher's exports and the VMs they run on expect them.
class SupportClassesTest {
    static final int PUBLIC = Modifier.PUBLIC, PROTECTED = Modifier.PROTECTED, STATIC = Modifier.STATIC,
            FINAL = Modifier.FINAL, NATIVE = Modifier.NATIVE, ABSTRACT = Modifier.ABSTRACT,
            INTERFACE = Modifier.INTERFACE;

    static final class Member {
        final String name, descriptor;
        final int access;

        Member(String name, String descriptor, int access) {
            this.name = name;
            this.descriptor = descriptor;
            this.access = access;
        }

        @Override
        public String toString() {
            return Modifier.toString(access) + " " + name + descriptor;
        }
    }

    static final class Expected {
        final String name;
        final int major, minor, access;
        final String superName;
        final List<Member> members;
        // A method that calls a native, and its arguments: the first native call.
        final String firstCall;
        final Object[] firstCallArguments;

        Expected(String name, int major, int minor, int access, String superName, List<Member> members,
                 String firstCall, Object... firstCallArguments) {
            this.name = name;
            this.major = major;
            this.minor = minor;
            this.access = access;
            this.superName = superName;
            this.members = members;
            this.firstCall = firstCall;
            this.firstCallArguments = firstCallArguments;
        }
    }

    static Member member(String name, String descriptor, int access) {
        return new Member(name, descriptor, access);
    }

    static final List<Expected> CLASSES = Arrays.asList(
        new Expected("com.kestovan.nuv.SplashScreen", 45, 3, PUBLIC | FINAL, "java.lang.Object", Arrays.asList(
            member("<init>", "()V", PUBLIC),
            member("getSplashScreen", "()Lcom/kestovan/nuv/SplashScreen;", PUBLIC | STATIC),
            member("autoClose", "(I)V", PUBLIC),
            member("close", "()V", PUBLIC),
            member("nativeGetSplashScreen", "()Lcom/kestovan/nuv/SplashScreen;", PROTECTED | STATIC | NATIVE),
            member("nativeAutoClose", "(I)V", PROTECTED | NATIVE),
            member("nativeClose", "()V", PROTECTED | NATIVE)),
            "nativeGetSplashScreen"),
        new Expected("com.kestovan.nuv.SystemTray", 46, 0, PUBLIC, "java.lang.Object", Arrays.asList(
            member("INFOTYPE_NONE", "I", PUBLIC | STATIC | FINAL),
            member("INFOTYPE_INFO", "I", PUBLIC | STATIC | FINAL),
            member("INFOTYPE_WARNING", "I", PUBLIC | STATIC | FINAL),
            member("INFOTYPE_ERROR", "I", PUBLIC | STATIC | FINAL),
            member("MOUSE_MOVE", "I", PUBLIC | STATIC | FINAL),
            member("LEFT_CLICK", "I", PUBLIC | STATIC | FINAL),
            member("LEFT_DOUBLE_CLICK", "I", PUBLIC | STATIC | FINAL),
            member("RIGHT_CLICK", "I", PUBLIC | STATIC | FINAL),
            member("RIGHT_DOUBLE_CLICK", "I", PUBLIC | STATIC | FINAL),
            member("MIDDLE_CLICK", "I", PUBLIC | STATIC | FINAL),
            member("MIDDLE_DOUBLE_CLICK", "I", PUBLIC | STATIC | FINAL),
            member("h", "I", PROTECTED),
            member("<init>", "(ILjava/lang/String;)V", PUBLIC),
            member("<init>", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", PUBLIC),
            member("Change", "(ILjava/lang/String;)V", PUBLIC),
            member("Change", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", PUBLIC | NATIVE),
            member("Show", "()V", PUBLIC | NATIVE),
            member("Hide", "()V", PUBLIC | NATIVE),
            member("setSystemTrayCallback", "(Lcom/kestovan/nuv/SystemTrayCallback;)V", PUBLIC | STATIC | NATIVE),
            member("init", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", PROTECTED | NATIVE),
            member("finalize", "()V", PROTECTED | NATIVE)),
            "setSystemTrayCallback", (Object) null),
        new Expected("com.kestovan.nuv.SystemTrayMenu", 45, 3, PUBLIC, "java.lang.Object", Arrays.asList(
            member("h", "I", PROTECTED),
            member("popups", "Ljava/util/HashSet;", PROTECTED),
            member("<init>", "()V", PUBLIC),
            member("Append", "(Ljava/lang/String;I)V", PUBLIC | NATIVE),
            member("Append", "(Ljava/lang/String;Lcom/kestovan/nuv/SystemTrayMenu;)V", PUBLIC | NATIVE),
            member("AppendSeparator", "()V", PUBLIC | NATIVE),
            member("getSubmenu", "()Ljava/util/HashSet;", PUBLIC),
            member("Popup", "()V", PUBLIC | NATIVE),
            member("init", "()V", PROTECTED | NATIVE),
            member("finalize", "()V", PROTECTED | NATIVE)),
            null),
        new Expected("com.kestovan.nuv.SystemTrayCallback", 46, 0, PUBLIC | ABSTRACT | INTERFACE, null,
            Arrays.asList(
                member("OnMouseClick", "(Lcom/kestovan/nuv/SystemTray;I)V", PUBLIC | ABSTRACT),
                member("OnMenuCommand", "(I)V", PUBLIC | ABSTRACT)),
            null));

    // The constants as applications compile them in.
    @Test
    void theTrayConstantsHaveTheirValues() throws Exception {
        Class<?> tray = load("com.kestovan.nuv.SystemTray");
        String[] names = {"INFOTYPE_NONE", "INFOTYPE_INFO", "INFOTYPE_WARNING", "INFOTYPE_ERROR", "MOUSE_MOVE",
                          "LEFT_CLICK", "LEFT_DOUBLE_CLICK", "RIGHT_CLICK", "RIGHT_DOUBLE_CLICK", "MIDDLE_CLICK",
                          "MIDDLE_DOUBLE_CLICK"};
        int[] values = {0, 1, 2, 3, 512, 514, 515, 517, 518, 520, 521};
        for (int i = 0; i < names.length; ++i) assertEquals(values[i], tray.getField(names[i]).getInt(null), names[i]);
    }

    // Without the launcher a menu cannot be made: its constructor reaches the native init.
    @Test
    void aMenuConstructorCallsItsNativeInit() throws Exception {
        Class<?> menu = load("com.kestovan.nuv.SystemTrayMenu");
        InvocationTargetException thrown = assertThrows(InvocationTargetException.class,
                () -> menu.getConstructor().newInstance());
        assertEquals(UnsatisfiedLinkError.class, thrown.getCause().getClass());
        assertTrue(thrown.getCause().getMessage().contains("init"), thrown.getCause().getMessage());
    }

    static final Path SUPPORT = Paths.get(System.getProperty("nuv.support.classes"));

    static Path classFile(String name) {
        return SUPPORT.resolve(name.replace('.', '/') + ".class");
    }

    // A loader of its own per use, so every test runs the static initialisers afresh.
    static Class<?> load(String name) throws Exception {
        URLClassLoader loader = new URLClassLoader(new URL[] {SUPPORT.toUri().toURL()},
                ClassLoader.getPlatformClassLoader());
        return Class.forName(name, true, loader);
    }

    static String descriptor(Executable executable) {
        Type[] parameters = Arrays.stream(executable.getParameterTypes()).map(Type::getType).toArray(Type[]::new);
        Type result = executable instanceof Method ? Type.getType(((Method) executable).getReturnType())
                                                   : Type.VOID_TYPE;
        return Type.getMethodDescriptor(result, parameters);
    }

    static TreeSet<String> declaredMembers(Class<?> type) {
        TreeSet<String> members = new TreeSet<>();
        for (Constructor<?> c : type.getDeclaredConstructors())
            members.add(new Member("<init>", descriptor(c), c.getModifiers()).toString());
        for (Method m : type.getDeclaredMethods())
            members.add(new Member(m.getName(), descriptor(m), m.getModifiers()).toString());
        for (Field f : type.getDeclaredFields())
            members.add(new Member(f.getName(), Type.getDescriptor(f.getType()), f.getModifiers()).toString());
        return members;
    }

    @Test
    void everyClassHasItsVersion() throws IOException {
        for (Expected expected : CLASSES) {
            try (DataInputStream in = new DataInputStream(Files.newInputStream(classFile(expected.name)))) {
                assertEquals(0xCAFEBABE, in.readInt(), expected.name);
                int minor = in.readUnsignedShort();
                int major = in.readUnsignedShort();
                assertEquals(expected.major + "." + expected.minor, major + "." + minor, expected.name);
            }
        }
    }

    @Test
    void everyClassHasExactlyItsMembers() throws Exception {
        for (Expected expected : CLASSES) {
            Class<?> type = load(expected.name);
            assertEquals(Modifier.toString(expected.access), Modifier.toString(type.getModifiers()), expected.name);
            assertEquals(expected.superName, type.getSuperclass() == null ? null : type.getSuperclass().getName(),
                         expected.name);
            TreeSet<String> wanted = new TreeSet<>();
            for (Member m : expected.members) wanted.add(m.toString());
            assertEquals(wanted, declaredMembers(type), expected.name);
        }
    }

    @Test
    void withoutTheLauncherPathLoadingWorksAndNativesAreUnresolved() throws Exception {
        assertNull(System.getProperty("nuv.app.path"));
        for (Expected expected : CLASSES) {
            if (expected.firstCall == null) continue;
            Class<?> type = load(expected.name);
            Method first = Arrays.stream(type.getDeclaredMethods())
                    .filter(m -> m.getName().equals(expected.firstCall)).findFirst().get();
            first.setAccessible(true);
            InvocationTargetException thrown = assertThrows(InvocationTargetException.class,
                    () -> first.invoke(null, expected.firstCallArguments), expected.name);
            assertEquals(UnsatisfiedLinkError.class, thrown.getCause().getClass(), expected.name);
        }
    }

    // An application run with java -jar or from an IDE asks for the splash as under the launcher.
    @Test
    void withoutTheLauncherThereIsNoSplashScreen() throws Exception {
        assertNull(System.getProperty("nuv.app.path"));
        assertNull(load("com.kestovan.nuv.SplashScreen").getMethod("getSplashScreen").invoke(null));
    }

    @Test
    void theStaticInitialiserLoadsTheLauncherPath() throws Exception {
        String launcher = SUPPORT.resolve("no-such-launcher.exe").toString();
        System.setProperty("nuv.app.path", launcher);
        try {
            for (Expected expected : CLASSES) {
                if (expected.access == (PUBLIC | ABSTRACT | INTERFACE)) continue;
                UnsatisfiedLinkError thrown = assertThrows(UnsatisfiedLinkError.class, () -> load(expected.name),
                                                           expected.name);
                assertTrue(thrown.getMessage().contains(launcher), thrown.getMessage());
            }
        } finally {
            System.clearProperty("nuv.app.path");
        }
    }
}
