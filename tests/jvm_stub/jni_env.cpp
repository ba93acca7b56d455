// The JNIEnv function table: the published layout, every slot the stand-in does not implement
// filled with a trap of its own that ends the process.
#include "class_library.h"
#include "stub_jvm.h"
#include "text_codec.h"
#include "vm.h"

#include <cstdarg>
#include <cstring>
#include <utility>

namespace {

// Slots 0-3 are reserved and stay null.
const int firstFunctionSlot = 4;
// The table is handled as a plain array of pointers, so its size gives the number of slots, the
// reserved ones included.
const int slotCount = sizeof(JNINativeInterface_) / sizeof(void*);
// The traps are stored by byte offset, which is right only while the structure is a whole number
// of pointers.
static_assert(sizeof(JNINativeInterface_) % sizeof(void*) == 0, "the table holds pointers only");

// Ends the process because there is nothing sensible to return: the caller expects the result of
// some other function type. The index is the slot's position in the table.
[[noreturn]] void unimplemented(int index)
{
    reportLine("unimplemented JNI function " + std::to_string(index));
    ExitProcess(stubJvmTrapExitCode);
}

// One instance per slot, so that the function knows its index without being told. It takes no
// arguments whatever the slot's real signature is, which does no harm because it does not return.
template <int Index>
void JNICALL trap()
{
    unimplemented(Index);
}

template <int... Index>
void fillWithTraps(JNINativeInterface_& table, std::integer_sequence<int, Index...>)
{
    using Trap = void(JNICALL*)();
    // The pack counts from 0, so traps[slot] reports its own slot: slot 6, at byte 48 with 8-byte
    // pointers, ends with "unimplemented JNI function 6". The entries for the reserved slots exist
    // only to keep the two indexes equal.
    const Trap traps[] = {&trap<Index>...};
    // Copied as bytes because each slot has its own function pointer type, and none of them is
    // Trap.
    for (int slot = firstFunctionSlot; slot < slotCount; ++slot)
        std::memcpy(reinterpret_cast<char*>(&table) + slot * sizeof(void*), &traps[slot], sizeof(void*));
}

// 'V', 'L' for any reference, or the primitive's letter.
char returnKind(const std::string& signature)
{
    // "(I)V" gives 'V'. "()[I" gives '[', which becomes 'L' because an array is returned as a
    // reference.
    char kind = signature[signature.find(')') + 1];
    return kind == '[' ? 'L' : kind;
}

// Turns the caller's variable arguments into one jvalue per parameter. The signature is the only
// guide to their number and types, so it must be that of a known method, and the caller must have
// passed matching arguments.
std::vector<jvalue> readArguments(const std::string& signature, va_list arguments)
{
    std::vector<jvalue> values;
    // Starts behind the opening parenthesis. For "(I[Ljava/lang/String;Z)V" it reads an int, jumps
    // from '[' to the ';' for one reference, then reads the boolean: three values. For "[I" it
    // stops at the 'I', so that letter is not read again as an int.
    for (size_t i = 1; i < signature.size() && signature[i] != ')'; ++i) {
        jvalue value{};
        switch (signature[i]) {
        // C passes types narrower than int as int, and float as double, in variable arguments.
        // They must be read at that width and narrowed afterwards.
        case 'Z': value.z = static_cast<jboolean>(va_arg(arguments, int)); break;
        case 'B': value.b = static_cast<jbyte>(va_arg(arguments, int)); break;
        case 'C': value.c = static_cast<jchar>(va_arg(arguments, int)); break;
        case 'S': value.s = static_cast<jshort>(va_arg(arguments, int)); break;
        case 'I': value.i = va_arg(arguments, jint); break;
        case 'J': value.j = va_arg(arguments, jlong); break;
        case 'F': value.f = static_cast<jfloat>(va_arg(arguments, double)); break;
        case 'D': value.d = va_arg(arguments, double); break;
        default:  // a reference: skip over its type
            while (signature[i] == '[') ++i;
            if (signature[i] == 'L') i = signature.find(';', i);
            value.l = va_arg(arguments, jobject);
        }
        values.push_back(value);
    }
    return values;
}

// Turns a jmethodID back into a Method, or returns null after reporting a violation, in which case
// the caller must not run anything.
Method* staticMethod(const JniCall& call, jclass clazz, jmethodID methodId, char expectedReturn)
{
    Class* type = call.requiredClass(clazz);
    auto* method = reinterpret_cast<Method*>(methodId);
    if (!type) return nullptr;
    // Must come before any use of `method`: the ID is a pointer from the caller, and only the heap
    // can tell whether it is one of its own.
    if (!vm().heap.isMethod(method)) {
        call.violation("unknown method ID");
        return nullptr;
    }
    std::string described = method->owner->name + "." + method->name + method->signature;
    if (!method->isStatic || returnKind(method->signature) != expectedReturn) {
        call.violation(described + " called through the wrong Call function");
        return nullptr;
    }
    // Unlike the checks above, this one reports and carries on, so the method still runs. A
    // subclass of the owner is accepted.
    if (!vm().heap.isSubclass(type, method->owner)) call.violation(described + " called on class " + type->name);
    return method;
}

// The one place where method bodies are run. javaCalls is a count and not a flag because calls
// nest: Java code may call a native that calls Java again, and the thread may be detached only
// when the count is back at zero.
jvalue runBody(Thread& thread, const Method& method, const jvalue* arguments)
{
    ++thread.javaCalls;
    jvalue result = method.body(thread, method, arguments);
    --thread.javaCalls;
    return result;
}

jvalue invokeStatic(JniCall& call, jclass clazz, jmethodID methodId, char expectedReturn, va_list arguments)
{
    Method* method = staticMethod(call, clazz, methodId, expectedReturn);
    if (!method) return jvalue{};
    // Read before the body runs. The vector must live until runBody returns, since the body gets a
    // bare pointer into it.
    std::vector<jvalue> values = readArguments(method->signature, arguments);
    // The body takes the lock itself where it needs it: Java code may run long.
    call.unlock();
    return runBody(*call.thread(), *method, values.data());
}

jclass JNICALL findClass(JNIEnv* env, const char* name)
{
    JniCall call(env, "FindClass");
    // Without a thread the call can't go on. The other functions of the table test this too,
    // before they touch a thread's state, and return null, zero or an error.
    if (!call.thread()) return nullptr;
    if (!name) {
        call.violation("null name");
        return nullptr;
    }
    std::u16string decoded;
    // A malformed name is reported, yet the lookup goes on with what was decoded.
    if (!decodeModifiedUtf8(name, decoded)) call.violation("name is not modified UTF-8");
    std::string supplier;
    Class* found = loadClass(toUtf8(decoded), supplier);
    // Reused as the tail of the log line: it stays empty for a class that did not come through the
    // class path.
    if (!supplier.empty()) supplier = " from " + logText(fromUtf8(supplier));
    logLine(std::string("FindClass ") + (found ? "found " : "missing ") + logText(decoded) + supplier);
    if (!found) {
        throwNew(*call.thread(), "java/lang/NoClassDefFoundError", toUtf8(decoded));
        return nullptr;
    }
    // A class can be logged as found and still fail here, with its exception already pending.
    // Finding the file and defining the class are separate outcomes.
    if (!defineLoadedClass(*call.thread(), *found)) return nullptr;
    // A class is handed out as a reference to its mirror object, so it can pass through the same
    // reference handling as other objects.
    return static_cast<jclass>(call.newLocal(&found->mirror));
}

// GetStaticMethodID and GetMethodID: `function` names the one called.
jmethodID lookUpMethod(JNIEnv* env, const char* function, jclass clazz, const char* name, const char* signature,
                       bool isStatic)
{
    // Looking up a method initialises the class first, as JNI requires, so a static initialiser
    // may run inside this call and its exception may be what the caller finds pending.
    JniCall call(env, function);
    if (!call.thread()) return nullptr;
    Class* type = call.requiredClass(clazz);
    if (!type) return nullptr;
    if (!name || !signature) {
        call.violation("null name or signature");
        return nullptr;
    }
    // Holds if initializeClass fails. That function has set the exception already, so none is
    // added here.
    const char* outcome = "init-failed";
    Method* method = nullptr;
    if (initializeClass(*call.thread(), *type)) {
        method = vm().heap.findMethod(type, name, signature, isStatic);
        outcome = method ? "found" : "missing";
        if (!method) throwNew(*call.thread(), "java/lang/NoSuchMethodError", name);
    }
    logLine(std::string(function) + " " + outcome + " " + type->name + " " + name + " " + signature);
    // The ID is the Method pointer itself, null after a failure. staticMethod, constructObject and
    // invokeInstance cast it back and check it with the heap.
    return reinterpret_cast<jmethodID>(method);
}

jmethodID JNICALL getStaticMethodId(JNIEnv* env, jclass clazz, const char* name, const char* signature)
{
    return lookUpMethod(env, "GetStaticMethodID", clazz, name, signature, true);
}

jmethodID JNICALL getMethodId(JNIEnv* env, jclass clazz, const char* name, const char* signature)
{
    return lookUpMethod(env, "GetMethodID", clazz, name, signature, false);
}

// The stand-in's constructors do nothing beyond making the object.
jobject constructObject(const JniCall& call, jclass clazz, jmethodID methodId, va_list arguments)
{
    Class* type = call.requiredClass(clazz);
    auto* method = reinterpret_cast<Method*>(methodId);
    if (!type) return nullptr;
    if (!vm().heap.isMethod(method)) {
        call.violation("unknown method ID");
        return nullptr;
    }
    // Constructors are not inherited, so the owner must be exactly this class; a subclass does not
    // do, unlike in staticMethod. Array classes, which have an element type, can't be made this
    // way at all.
    if (method->name != "<init>" || method->owner != type || type->element) {
        call.violation(method->owner->name + "." + method->name + method->signature + " is not a constructor of " +
                       type->name);
        return nullptr;
    }
    readArguments(method->signature, arguments);
    Object* object = vm().heap.newObject(type);
    logLine("NewObject " + type->name + " object=" + std::to_string(object->serial));
    return call.newLocal(object);
}

// Serves callers of the C form. The C++ wrapper in jni.h goes through NewObjectV, so both entries
// share constructObject.
jobject JNICALL newObject(JNIEnv* env, jclass clazz, jmethodID methodId, ...)
{
    JniCall call(env, "NewObject");
    if (!call.thread()) return nullptr;
    va_list arguments;
    va_start(arguments, methodId);
    // Stored and not returned at once, because va_end has to follow on each path after va_start.
    jobject object = constructObject(call, clazz, methodId, arguments);
    va_end(arguments);
    return object;
}

jobject JNICALL newObjectV(JNIEnv* env, jclass clazz, jmethodID methodId, va_list arguments)
{
    JniCall call(env, "NewObjectV");
    return call.thread() ? constructObject(call, clazz, methodId, arguments) : nullptr;
}

// The C++ wrapper for CallStaticObjectMethod packs its arguments and ends up in this V entry too.
// 'L' also admits methods that return arrays.
jobject JNICALL callStaticObjectMethodV(JNIEnv* env, jclass clazz, jmethodID methodId, va_list arguments)
{
    JniCall call(env, "CallStaticObjectMethodV");
    if (!call.thread()) return nullptr;
    return invokeStatic(call, clazz, methodId, 'L', arguments).l;
}

void JNICALL callStaticVoidMethodV(JNIEnv* env, jclass clazz, jmethodID methodId, va_list arguments)
{
    JniCall call(env, "CallStaticVoidMethodV");
    if (call.thread()) invokeStatic(call, clazz, methodId, 'V', arguments);
}

jstring JNICALL newStringUtf(JNIEnv* env, const char* bytes)
{
    JniCall call(env, "NewStringUTF");
    // Null bytes give a null string with no violation and no exception, unlike the null name in
    // findClass.
    if (!call.thread() || !bytes) return nullptr;
    std::u16string chars;
    // As in findClass, malformed text is reported and the string is still made from what was
    // decoded.
    if (!decodeModifiedUtf8(bytes, chars)) call.violation("text is not modified UTF-8");
    return static_cast<jstring>(call.newLocal(vm().heap.newString(chars)));
}

jstring JNICALL newString(JNIEnv* env, const jchar* units, jsize length)
{
    JniCall call(env, "NewString");
    if (!call.thread()) return nullptr;
    // Null units are accepted with length 0 and give an empty string. The length is checked before
    // the pointer arithmetic below relies on it.
    if (length < 0 || (!units && length > 0)) {
        call.violation("invalid length " + std::to_string(length) + " or null text");
        return nullptr;
    }
    std::u16string chars(reinterpret_cast<const char16_t*>(units), reinterpret_cast<const char16_t*>(units) + length);
    return static_cast<jstring>(call.newLocal(vm().heap.newString(chars)));
}

jsize JNICALL getStringLength(JNIEnv* env, jstring string)
{
    JniCall call(env, "GetStringLength");
    Object* text = call.thread() ? call.requiredString(string) : nullptr;
    // Counts UTF-16 units, so a character outside the basic plane counts as 2. After a violation
    // the result is 0, the same as for an empty string.
    return text ? static_cast<jsize>(text->chars.size()) : 0;
}

const jchar* JNICALL getStringChars(JNIEnv* env, jstring string, jboolean* isCopy)
{
    JniCall call(env, "GetStringChars");
    Object* text = call.thread() ? call.requiredString(string) : nullptr;
    if (!text) return nullptr;
    // isCopy is optional and may be null. JNI_TRUE tells the caller that it holds a copy.
    if (isCopy) *isCopy = JNI_TRUE;
    // Each result must come back through ReleaseStringChars; destroyJavaVm reports those still
    // outstanding.
    return vm().pins.pin(text);
}

void JNICALL releaseStringChars(JNIEnv* env, jstring string, const jchar* chars)
{
    // The third argument is true in just those functions here that JNI allows while an exception
    // is pending.
    JniCall call(env, "ReleaseStringChars", true);
    Object* text = call.thread() ? call.requiredString(string) : nullptr;
    // The pointer has to belong to this very string: chars obtained from another string are a
    // violation.
    if (text && !vm().pins.unpin(text, chars)) call.violation("chars that GetStringChars did not give for this string");
}

void JNICALL deleteLocalRef(JNIEnv* env, jobject reference)
{
    JniCall call(env, "DeleteLocalRef", true);
    if (call.thread()) vm().references.deleteLocal(*call.thread(), reference, "DeleteLocalRef");
}

jobject JNICALL newGlobalRef(JNIEnv* env, jobject reference)
{
    JniCall call(env, "NewGlobalRef");
    Object* object;
    // `object` may be used only when call.object returned true, so the order of the two tests
    // matters.
    if (!call.thread() || !call.object(reference, object)) return nullptr;
    return vm().references.newGlobal(object);
}

void JNICALL deleteGlobalRef(JNIEnv* env, jobject reference)
{
    JniCall call(env, "DeleteGlobalRef", true);
    if (call.thread()) vm().references.deleteGlobal(reference, "DeleteGlobalRef");
}

jthrowable JNICALL exceptionOccurred(JNIEnv* env)
{
    JniCall call(env, "ExceptionOccurred", true);
    // Gives a new local reference and leaves the exception pending; the caller still has to clear
    // it.
    return call.thread() ? static_cast<jthrowable>(call.newLocal(call.thread()->pending)) : nullptr;
}

void JNICALL exceptionDescribe(JNIEnv* env)
{
    JniCall call(env, "ExceptionDescribe", true);
    Thread* thread = call.thread();
    if (!thread || !thread->pending) return;
    Object* pending = thread->pending;
    // Describing also clears the exception, as JNI specifies, so the object is kept in a local for
    // the text below.
    thread->pending = nullptr;
    // For the thread main and a java/lang/Error with message x the line is: Exception in thread
    // "main" java.lang.Error: x.
    std::string line = "Exception in thread \"" + thread->name + "\" " + dottedName(pending->type->name);
    if (pending->hasMessage) line += ": " + pending->message;
    reportLine(line);
}

void JNICALL exceptionClear(JNIEnv* env)
{
    JniCall call(env, "ExceptionClear", true);
    if (call.thread()) call.thread()->pending = nullptr;
}

jboolean JNICALL exceptionCheck(JNIEnv* env)
{
    JniCall call(env, "ExceptionCheck", true);
    return call.thread() && call.thread()->pending ? JNI_TRUE : JNI_FALSE;
}

jobjectArray JNICALL newObjectArray(JNIEnv* env, jsize length, jclass elementClass, jobject initialElement)
{
    JniCall call(env, "NewObjectArray");
    if (!call.thread()) return nullptr;
    Class* element = call.requiredClass(elementClass);
    Object* initial;
    if (!element || !call.object(initialElement, initial)) return nullptr;
    // A negative length is a Java exception and not a violation. Zero is valid and gives an empty
    // array.
    if (length < 0) {
        throwNew(*call.thread(), "java/lang/NegativeArraySizeException", std::to_string(length));
        return nullptr;
    }
    // A null initial element fits any element class, so only a real object is checked.
    if (initial && !vm().heap.isInstance(initial, element)) {
        throwNew(*call.thread(), "java/lang/ArrayStoreException", dottedName(initial->type->name));
        return nullptr;
    }
    Object* array = vm().heap.newArray(element, length);
    // All slots share the one initial object; it is not copied.
    for (Object*& slot : array->elements) slot = initial;
    return static_cast<jobjectArray>(call.newLocal(array));
}

// Returns false with the exception pending, so the caller must return at once. Index 3 on an array
// of length 3 fails with "Index 3 out of bounds for length 3".
bool checkIndex(const JniCall& call, const Object& array, jsize index)
{
    if (index >= 0 && index < static_cast<jsize>(array.elements.size())) return true;
    throwNew(*call.thread(), "java/lang/ArrayIndexOutOfBoundsException",
             "Index " + std::to_string(index) + " out of bounds for length " + std::to_string(array.elements.size()));
    return false;
}

void JNICALL setObjectArrayElement(JNIEnv* env, jobjectArray arrayReference, jsize index, jobject value)
{
    JniCall call(env, "SetObjectArrayElement");
    Object* array = call.thread() ? call.requiredArray(arrayReference) : nullptr;
    Object* element;
    // The order matters: the array must be known before its length is used, and call.object fills
    // `element` for the type check that follows. A failure in any of them leaves the array
    // unchanged.
    if (!array || !call.object(value, element) || !checkIndex(call, *array, index)) return;
    // Compared with the array's element class, so an instance of a subclass may be stored; null
    // fits any array.
    if (element && !vm().heap.isInstance(element, array->type->element)) {
        throwNew(*call.thread(), "java/lang/ArrayStoreException", dottedName(element->type->name));
        return;
    }
    array->elements[index] = element;
}

jobject JNICALL getObjectArrayElement(JNIEnv* env, jobjectArray arrayReference, jsize index)
{
    JniCall call(env, "GetObjectArrayElement");
    Object* array = call.thread() ? call.requiredArray(arrayReference) : nullptr;
    if (!array || !checkIndex(call, *array, index)) return nullptr;
    return call.newLocal(array->elements[index]);
}

jsize JNICALL getArrayLength(JNIEnv* env, jarray arrayReference)
{
    JniCall call(env, "GetArrayLength");
    Object* array = call.thread() ? call.requiredArray(arrayReference) : nullptr;
    // A violation also yields 0, so the caller can't tell it from an empty array by the result
    // alone.
    return array ? static_cast<jsize>(array->elements.size()) : 0;
}

jclass JNICALL getObjectClass(JNIEnv* env, jobject reference)
{
    JniCall call(env, "GetObjectClass");
    Object* object = call.thread() ? call.requiredObject(reference) : nullptr;
    // The class of the object itself, not the type under which the caller holds it.
    return object ? static_cast<jclass>(call.newLocal(&object->type->mirror)) : nullptr;
}

jint JNICALL getJavaVm(JNIEnv* env, JavaVM** javaVm)
{
    JniCall call(env, "GetJavaVM");
    if (!call.thread()) return JNI_ERR;
    if (!javaVm) {
        call.violation("null result pointer");
        return JNI_ERR;
    }
    *javaVm = &vm().javaVm;
    return JNI_OK;
}

// Shared by the field getters and the setter. It resolves the reference into `object` first, so
// `object` is usable whenever the returned field is not null.
Field* instanceField(const JniCall& call, jobject reference, jfieldID fieldId, char kind, Object*& object)
{
    object = call.requiredObject(reference);
    auto* field = reinterpret_cast<Field*>(fieldId);
    if (!object) return nullptr;
    // As with method IDs, the pointer is checked with the heap before anything is read through it.
    if (!vm().heap.isField(field)) {
        call.violation("unknown field ID");
        return nullptr;
    }
    std::string described = field->owner->name + "." + field->name + " " + field->signature;
    // The first letter is enough to pick the accessor: "I" gives 'I', while "Ljava/lang/String;"
    // and "[I" both give 'L'.
    char fieldKind = field->signature[0] == '[' ? 'L' : field->signature[0];
    if (fieldKind != kind) {
        call.violation(described + " accessed through the wrong function");
        return nullptr;
    }
    // An object of a subclass passes, because it has the inherited field too.
    if (!vm().heap.isInstance(object, field->owner)) {
        call.violation(described + " of an object of " + object->type->name);
        return nullptr;
    }
    return field;
}

jfieldID JNICALL getFieldId(JNIEnv* env, jclass clazz, const char* name, const char* signature)
{
    JniCall call(env, "GetFieldID");
    if (!call.thread()) return nullptr;
    Class* type = call.requiredClass(clazz);
    if (!type) return nullptr;
    if (!name || !signature) {
        call.violation("null name or signature");
        return nullptr;
    }
    Field* field = nullptr;
    // Initialises the class before the lookup, as lookUpMethod does. If that fails, its exception
    // stays and null is returned.
    if (initializeClass(*call.thread(), *type)) {
        field = vm().heap.findField(type, name, signature);
        if (!field) throwNew(*call.thread(), "java/lang/NoSuchFieldError", name);
    }
    return reinterpret_cast<jfieldID>(field);
}

jint JNICALL getIntField(JNIEnv* env, jobject reference, jfieldID fieldId)
{
    JniCall call(env, "GetIntField");
    Object* object;
    Field* field = call.thread() ? instanceField(call, reference, fieldId, 'I', object) : nullptr;
    // Indexing with a field not yet set creates a zero entry, which matches Java's default for an
    // int field.
    return field ? object->intFields[field] : 0;
}

void JNICALL setIntField(JNIEnv* env, jobject reference, jfieldID fieldId, jint value)
{
    JniCall call(env, "SetIntField");
    Object* object;
    Field* field = call.thread() ? instanceField(call, reference, fieldId, 'I', object) : nullptr;
    if (field) object->intFields[field] = value;
}

jobject JNICALL getObjectField(JNIEnv* env, jobject reference, jfieldID fieldId)
{
    JniCall call(env, "GetObjectField");
    Object* object;
    Field* field = call.thread() ? instanceField(call, reference, fieldId, 'L', object) : nullptr;
    // A reference field that was not set reads as null in the same way.
    return field ? call.newLocal(object->objectFields[field]) : nullptr;
}

// The instance counterpart of staticMethod and invokeStatic. It does not unlock the call before
// running the body, as invokeStatic does, so a body reached this way should not wait for a thread
// that needs the lock.
jvalue invokeInstance(const JniCall& call, jobject receiver, jmethodID methodId, char expectedReturn, va_list arguments)
{
    Object* object = call.requiredObject(receiver);
    auto* method = reinterpret_cast<Method*>(methodId);
    if (!object) return jvalue{};
    if (!vm().heap.isMethod(method)) {
        call.violation("unknown method ID");
        return jvalue{};
    }
    std::string described = method->owner->name + "." + method->name + method->signature;
    if (method->isStatic || returnKind(method->signature) != expectedReturn) {
        call.violation(described + " called through the wrong Call function");
        return jvalue{};
    }
    // A native method has no body to run, so this must be tested before runBody.
    if (!method->body) {
        call.violation(described + " is native: the stand-in calls natives only from scripts");
        return jvalue{};
    }
    if (!vm().heap.isInstance(object, method->owner)) {
        call.violation(described + " called on an object of " + object->type->name);
        return jvalue{};
    }
    std::vector<jvalue> values = readArguments(method->signature, arguments);
    jvalue self{};
    self.l = receiver;
    // The receiver goes in front, so the declared parameters start at arguments[1]; in a static
    // method they start at arguments[0]. For "(I)V" the body gets the receiver and then the int.
    values.insert(values.begin(), self);
    return runBody(*call.thread(), *method, values.data());
}

jboolean JNICALL callBooleanMethodV(JNIEnv* env, jobject receiver, jmethodID methodId, va_list arguments)
{
    JniCall call(env, "CallBooleanMethodV");
    if (!call.thread()) return JNI_FALSE;
    // A refused call returns a zeroed jvalue, which reads as JNI_FALSE.
    return invokeInstance(call, receiver, methodId, 'Z', arguments).z;
}

void JNICALL callVoidMethodV(JNIEnv* env, jobject receiver, jmethodID methodId, va_list arguments)
{
    JniCall call(env, "CallVoidMethodV");
    if (call.thread()) invokeInstance(call, receiver, methodId, 'V', arguments);
}

// To support another JNI function, assign it here by its member name; until then its slot ends the
// process when called.
JNINativeInterface_ buildTable()
{
    JNINativeInterface_ table{};
    // Must precede the assignments, which replace the traps of the supported functions. The other
    // way round, the traps would overwrite them.
    fillWithTraps(table, std::make_integer_sequence<int, slotCount>());
    table.FindClass = findClass;
    table.GetStaticMethodID = getStaticMethodId;
    table.GetMethodID = getMethodId;
    table.NewObject = newObject;
    table.NewObjectV = newObjectV;
    table.CallStaticObjectMethodV = callStaticObjectMethodV;
    table.CallStaticVoidMethodV = callStaticVoidMethodV;
    table.NewStringUTF = newStringUtf;
    table.NewString = newString;
    table.GetStringLength = getStringLength;
    table.GetStringChars = getStringChars;
    table.ReleaseStringChars = releaseStringChars;
    table.DeleteLocalRef = deleteLocalRef;
    table.NewGlobalRef = newGlobalRef;
    table.DeleteGlobalRef = deleteGlobalRef;
    table.ExceptionOccurred = exceptionOccurred;
    table.ExceptionDescribe = exceptionDescribe;
    table.ExceptionClear = exceptionClear;
    table.ExceptionCheck = exceptionCheck;
    table.NewObjectArray = newObjectArray;
    table.SetObjectArrayElement = setObjectArrayElement;
    table.GetObjectArrayElement = getObjectArrayElement;
    table.GetArrayLength = getArrayLength;
    table.GetObjectClass = getObjectClass;
    table.GetJavaVM = getJavaVm;
    table.GetFieldID = getFieldId;
    table.GetIntField = getIntField;
    table.SetIntField = setIntField;
    table.GetObjectField = getObjectField;
    table.CallBooleanMethodV = callBooleanMethodV;
    table.CallVoidMethodV = callVoidMethodV;
    return table;
}

}  // namespace

const JNINativeInterface_* jniFunctionTable()
{
    // Built on the first call and shared from then on. C++ initialises a local static once even if
    // several threads arrive together, and the address stays valid while the library is loaded.
    static const JNINativeInterface_ table = buildTable();
    return &table;
}
