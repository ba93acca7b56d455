#pragma once
#include "scenario.h"

#include <jni.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Class;
struct Field;
struct Method;
struct Thread;

// One Java object; which members matter depends on its class.
struct Object {
    Class* type = nullptr;
    std::u16string chars;           // java/lang/String
    std::vector<Object*> elements;  // arrays of references
    std::string message;            // throwables, UTF-8
    bool hasMessage = false;
    Class* mirrored = nullptr;      // java/lang/Class: the class this object stands for
    int serial = 0;                 // counts the heap's objects from 1; names an object in the log
    std::map<const Field*, jint> intFields;
    std::map<const Field*, Object*> objectFields;
};

// An instance field; its jfieldID is its address.
struct Field {
    Class* owner = nullptr;
    std::string name;
    std::string signature;
};

// Runs a method; `arguments` are JNI references of the calling thread, the result likewise.
using MethodBody = jvalue (*)(Thread& thread, const Method& method, const jvalue* arguments);

struct Method {
    Class* owner = nullptr;
    std::string name;
    std::string signature;
    bool isStatic = false;
    MethodBody body = nullptr;  // null for a native method
    void* native = nullptr;     // a native method's function, once bound
};

enum class Initialization { NotYet, Done, Failed };

struct Class {
    std::string name;  // internal form, e.g. java/lang/String
    Class* super = nullptr;
    Class* element = nullptr;  // of an array class
    Object mirror;             // what a jclass refers to
    Initialization initialization = Initialization::NotYet;
    DeclaredClass declared;  // the scenario's behaviour of an application class
    // Runs on initialisation; false with an exception pending when it failed.
    bool (*staticInitializer)(Thread& thread) = nullptr;
    std::vector<std::unique_ptr<Method>> methods;
    std::vector<std::unique_ptr<Field>> fields;
};

// Owns every class and object of the VM; nothing is collected before the library unloads.
class Heap {
public:
    Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    Class* define(const std::string& name, const char* superName);
    // A null body declares a native method.
    void addMethod(Class* owner, const char* name, const char* signature, bool isStatic, MethodBody body);
    // Also array classes ("[Ljava/lang/String;") of known classes; null when unknown.
    Class* findClass(const std::string& name);
    // Looks in the class and its superclasses.
    Method* findMethod(Class* type, const std::string& name, const std::string& signature, bool isStatic);
    bool isMethod(const Method* method) const { return methods_.count(method) != 0; }
    void addField(Class* owner, const char* name, const char* signature);
    // Looks in the class and its superclasses; null when absent.
    Field* findField(Class* type, const std::string& name, const std::string& signature);
    bool isField(const Field* field) const { return fields_.count(field) != 0; }

    // Every field zero or null.
    Object* newObject(Class* type);
    Object* newString(const std::u16string& chars);
    Object* newArray(Class* element, int length);
    Object* newThrowable(const char* className, const std::string& message, bool hasMessage);
    bool isInstance(const Object* object, const Class* type) const;
    // Assignment compatibility, arrays included.
    bool isSubclass(const Class* type, const Class* ancestor) const;

private:
    Class* arrayOf(Class* element);
    Object* add(Class* type);

    std::map<std::string, std::unique_ptr<Class>> classes_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::set<const Method*> methods_;
    std::set<const Field*> fields_;
    int objectCount_ = 0;
};
