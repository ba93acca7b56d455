#include "native_call.h"

#include "native_lookup.h"
#include "text_codec.h"
#include "vm.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN64
// x86-64 has one calling convention and the caller owns the stack, so a wrong argument count
// cannot be seen. Every argument goes as a 64-bit word (a callee reads an int's low half); the
// natives tested take no floating-point arguments, which would travel in other registers.
using Word = std::uint64_t;
const size_t wordLimit = 10;

std::uint64_t callWords(const void* function, std::vector<Word> words, int* leftover)
{
    words.resize(wordLimit);
    *leftover = 0;
    using Function = std::uint64_t (*)(Word, Word, Word, Word, Word, Word, Word, Word, Word, Word);
    return reinterpret_cast<Function>(function)(words[0], words[1], words[2], words[3], words[4], words[5],
                                                words[6], words[7], words[8], words[9]);
}
#else
// Pushes `count` words right to left, calls `function` and reports in `leftover` how many of
// them the function left on the stack (negative when it popped more): stdcall callees pop their
// own arguments, so anything but 0 is a wrong argument count.
extern "C" std::uint64_t stubjvm_callWords(const void* function, const std::uint32_t* words, int count,
                                           int* leftover);
asm(R"(
    .text
    .globl _stubjvm_callWords
_stubjvm_callWords:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  call *8(%ebp)
    movl %edi, %ecx
    subl %esp, %ecx
    movl %edi, %esp
    movl 20(%ebp), %ebx
    movl %ecx, (%ebx)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

using Word = std::uint32_t;

std::uint64_t callWords(const void* function, const std::vector<Word>& words, int* leftover)
{
    return stubjvm_callWords(function, words.data(), static_cast<int>(words.size()), leftover);
}
#endif

namespace {

// JNI's escapes for native names.
std::string mangled(const std::string& text)
{
    std::string out;
    // Works per UTF-16 unit, so a character outside the BMP yields two escapes.
    for (char16_t c : fromUtf8(text)) {
        if (c == '/') out += '_';
        else if (c == '_') out += "_1";
        else if (c == ';') out += "_2";
        else if (c == '[') out += "_3";
        else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) out += char(c);
        else {
            // The longest escape is six characters plus the NUL; '$' becomes "_00024".
            char escape[8];
            std::snprintf(escape, sizeof escape, "_0%04x", unsigned(c));
            out += escape;
        }
    }
    return out;
}

// The text between the parentheses: "(I[J)V" gives "I[J".
std::string parameters(const std::string& signature) { return signature.substr(1, signature.find(')') - 1); }

// The parameter types' letters, 'L' for every reference.
std::string parameterKinds(const std::string& signature)
{
    std::string kinds;
    std::string types = parameters(signature);
    for (size_t i = 0; i < types.size(); ++i) {
        // If i has moved past `start`, the type was an array or a class, hence 'L'. "I[JLa/B;D"
        // gives "ILLD": the J is reached from its '[' and the class name is skipped up to its ';'.
        size_t start = i;
        while (types[i] == '[') ++i;
        if (types[i] == 'L') i = types.find(';', i);
        kinds += i == start && types[i] != 'L' ? types[i] : 'L';
    }
    return kinds;
}

std::string describe(const Method& method) { return dottedName(method.owner->name) + "." + method.name + method.signature; }

bool bind(Thread& thread, Method& method, int argumentBytes)
{
    // A failed lookup leaves `native` null, so a later call searches again, including libraries
    // loaded since.
    if (method.native) return true;
    std::string shortName = "Java_" + mangled(method.owner->name) + "_" + mangled(method.name);
    // Only the parameter types are appended, not the return type: f(int) of class a/B becomes
    // "Java_a_B_f__I".
    std::string longName = shortName + "__" + mangled(parameters(method.signature));
    for (HMODULE library : vm().libraries) {
        method.native = findNativeMethod(library, shortName, longName, argumentBytes);
        if (method.native) return true;
    }
    throwNew(thread, "java/lang/UnsatisfiedLinkError", describe(method));
    return false;
}

}  // namespace

NativeOutcome callNative(Thread& thread, Method& method, Object* receiver, const std::vector<jvalue>& arguments)
{
    NativeOutcome outcome;
    std::vector<Word> words;
    jobject self;
    int localsBefore;
    {
        StubLock held;
        std::string kinds = parameterKinds(method.signature);
        if (kinds.size() != arguments.size()) {
            reportViolation("native " + describe(method) + " called with " + std::to_string(arguments.size()) +
                            " arguments");
            return outcome;
        }
#ifdef _WIN64
        if (kinds.size() + 2 > wordLimit || kinds.find_first_of("FD") != std::string::npos) {
            reportViolation("native " + describe(method) + " has arguments the 64-bit stand-in cannot pass");
            return outcome;
        }
#endif
        int argumentBytes = 8;
        for (char kind : kinds) argumentBytes += kind == 'J' || kind == 'D' ? 8 : 4;
        if (!bind(thread, method, argumentBytes)) return outcome;

        self = vm().references.newLocal(thread, method.isStatic ? &method.owner->mirror : receiver);
        words.push_back(static_cast<Word>(reinterpret_cast<std::uintptr_t>(&thread.env)));
        words.push_back(static_cast<Word>(reinterpret_cast<std::uintptr_t>(self)));
        for (size_t i = 0; i < kinds.size(); ++i) {
            const jvalue& value = arguments[i];
            switch (kinds[i]) {
            case 'L': words.push_back(static_cast<Word>(reinterpret_cast<std::uintptr_t>(value.l))); break;
            case 'J': case 'D': {
                std::uint64_t bits;
                std::memcpy(&bits, &value, sizeof bits);
                words.push_back(static_cast<Word>(bits));
                if (sizeof(Word) == 4) words.push_back(static_cast<Word>(bits >> 32));
                break;
            }
            case 'F': {
                std::uint32_t bits;
                std::memcpy(&bits, &value.f, sizeof bits);
                words.push_back(bits);
                break;
            }
            case 'Z': words.push_back(value.z); break;
            case 'B': words.push_back(static_cast<Word>(value.b)); break;
            case 'C': words.push_back(value.c); break;
            case 'S': words.push_back(static_cast<Word>(value.s)); break;
            default: words.push_back(static_cast<Word>(value.i));
            }
        }
        localsBefore = thread.liveLocals;
    }

    // Unlocked: the function may block on threads that call into the VM meanwhile.
    int leftover = 0;
    outcome.raw = callWords(method.native, words, &leftover);
    outcome.called = true;

    StubLock held;
    if (leftover != 0)
        reportViolation("native " + describe(method) + " took " + std::to_string(int(words.size() * 4) - leftover) +
                        " bytes of arguments; the method passes " + std::to_string(words.size() * 4));
    jobject returned = nullptr;
    if (method.signature.back() == ';' || method.signature[method.signature.find(')') + 1] == '[') {
        returned = reinterpret_cast<jobject>(static_cast<std::uintptr_t>(outcome.raw));
        if (!vm().references.resolve(thread, returned, ("result of " + describe(method)).c_str(), outcome.object))
            returned = nullptr;
    }
    int leaked = thread.liveLocals - localsBefore - (returned ? 1 : 0);
    if (leaked > 0)
        reportViolation("native " + describe(method) + " returned holding " + std::to_string(leaked) +
                        " local references it created");
    // The VM's frame for the call ends: its own references go.
    if (returned) vm().references.deleteLocal(thread, returned, "native return");
    vm().references.deleteLocal(thread, self, "native call");
    return outcome;
}
