// Many threads use the splash while it opens and closes over and over: no
// thread may touch a splash its own thread has released, and nothing leaks.
#include "splash/splash.h"
#include "splash/splash_natives.h"

#include "process_counts.h"
#include "splash_watch.h"
#include "stub_jvm.h"

#include <jni.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

const int rounds = 1000;
const int workers = 8;

enum class CloseBy { Timer, Key, CloseMessage };

TEST(SplashStress, EightThreadsUseTheSplashWhileItClosesByTimerKeyAndCloseMessage)
{
    clearStubJvmScenario();
    setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "com.kestovan.nuv.SplashScreen");
    HMODULE stub = LoadLibraryA(stubJvmPath().c_str());
    ASSERT_NE(stub, nullptr);
    using Create = jint(JNICALL*)(JavaVM**, void**, void*);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_2;
    JavaVM* javaVm = nullptr;
    JNIEnv* env = nullptr;
    ASSERT_EQ(exported<Create>(stub, "JNI_CreateJavaVM")(&javaVm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    jclass local = env->FindClass("com/kestovan/nuv/SplashScreen");
    ASSERT_NE(local, nullptr);
    auto splashClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);

    // A first splash makes what the system keeps for the process's windows.
    startSplash(CreateBitmap(64, 48, 1, 32, nullptr), "warm-up");
    closeActiveSplashAfter(0);
    ASSERT_TRUE(waitUntilActiveSplashClosed());
    Sleep(200);
    int gdiBefore = liveGdiObjects();
    DWORD handlesBefore = openHandles();
    std::atomic<bool> stop{false};
    std::atomic<int> round{0};
    std::atomic<CloseBy> closeBy{CloseBy::Timer};
    std::atomic<long> calls{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            JNIEnv* workerEnv = nullptr;
            if (javaVm->AttachCurrentThread(reinterpret_cast<void**>(&workerEnv), nullptr) != JNI_OK) return;
            std::minstd_rand random(w);
            int seenRound = -1, inRound = 0;
            while (!stop) {
                if (round != seenRound) {
                    seenRound = round;
                    inRound = 0;
                }
                ++inRound;
                // Re-arming the timer all the time would keep it from ever firing: under a timer
                // close, only the first calls of a round arrange anything.
                bool mayArrange = closeBy != CloseBy::Timer || inRound < 8;
                int delay = closeBy == CloseBy::Timer ? static_cast<int>(random() % 4)
                                                      : (random() % 2 ? -1 : 60000);
                if (mayArrange) closeActiveSplashAfter(delay);
                activeSplashWindow();
                jobject splash = Java_com_kestovan_nuv_SplashScreen_nativeGetSplashScreen(workerEnv, splashClass);
                if (mayArrange) Java_com_kestovan_nuv_SplashScreen_nativeAutoClose(workerEnv, splash, delay);
                if (closeBy == CloseBy::CloseMessage) Java_com_kestovan_nuv_SplashScreen_nativeClose(workerEnv, splash);
                if (splash) workerEnv->DeleteLocalRef(splash);
                ++calls;
            }
            javaVm->DetachCurrentThread();
        });
    }

    std::vector<HBITMAP> bitmaps;
    std::minstd_rand random(1);
    int unclosed = 0;
    for (int r = 0; r < rounds && unclosed == 0; ++r) {
        CloseBy how = static_cast<CloseBy>(r % 3);
        closeBy = how;
        round = r;
        HBITMAP bitmap = CreateBitmap(64, 48, 1, 32, nullptr);
        bitmaps.push_back(bitmap);
        startSplash(bitmap, "stress");
        if (how == CloseBy::Timer) closeActiveSplashAfter(static_cast<int>(random() % 4));
        Sleep(random() % 3);
        if (HWND window = activeSplashWindow()) {
            if (how == CloseBy::Key) PostMessageA(window, WM_KEYDOWN, 'K', 1);
            if (how == CloseBy::CloseMessage) PostMessageA(window, WM_CLOSE, 0, 0);
        }
        if (!waitUntilActiveSplashClosed()) ++unclosed;
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(unclosed, 0) << "a splash that did not close";
    EXPECT_GT(calls.load(), rounds);

    // The last splash threads may still be releasing their bitmaps. The system may keep a
    // few objects of its own for the threads that came and went; a leak of the splash would
    // be one or more per opening.
    int gdiAfter = liveGdiObjects();
    for (DWORD start = GetTickCount(); gdiAfter > gdiBefore && GetTickCount() - start < 5000; Sleep(20))
        gdiAfter = liveGdiObjects();
    EXPECT_LE(gdiAfter, gdiBefore + 8) << "GDI objects leaked";
    // A few for the threads' stand-in records at most, none per opening.
    EXPECT_LE(openHandles(), handlesBefore + 16) << "thread or event handles leaked";
    int kept = 0;
    for (HBITMAP bitmap : bitmaps)
        if (GetObjectType(bitmap)) ++kept;
    EXPECT_EQ(kept, 0) << "splash bitmaps not deleted";

    EXPECT_EQ(exported<StubJvmViolationCount>(stub, "stubjvm_violationCount")(), 0);
    env->DeleteGlobalRef(splashClass);
    javaVm->DestroyJavaVM();
    FreeLibrary(stub);
    clearStubJvmScenario();
}

}  // namespace
