package packed;

// Carries no support classes itself: the packaging tool adds them. Loading one runs its static
// initialiser, which loads the program itself as the native library; the splash it finds is the
// bitmap the program was packed with.
public class Main {
    public static void main(String[] args) throws Exception {
        Class<?> support = Class.forName("com.kestovan.nuv.SplashScreen");
        System.out.println("support class " + support.getName() + " initialised");
        Object splash = support.getMethod("getSplashScreen").invoke(null);
        System.out.println(splash != null ? "splash shown" : "no splash");
    }
}
