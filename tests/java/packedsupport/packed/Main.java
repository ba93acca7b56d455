package packed;

// Carries no support classes itself: the packaging tool adds them. Loading one runs its static
// initialiser, which loads the program itself as the native library.
public class Main {
    public static void main(String[] args) throws Exception {
        Class<?> support = Class.forName("com.kestovan.nuv.SplashScreen");
        System.out.println("support class " + support.getName() + " initialised");
    }
}
