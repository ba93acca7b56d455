/*
 * Builds and owns the class graph and the objects of the VM. Classes are kept by name, array
 * classes are made when first asked for, and lookups walk from a class up its `super` chain.
 * Pointers handed out stay valid because each class, member and object has its own allocation, so
 * growing a container doesn't move it.
 */
#include "objects.h"

Heap::Heap()
{
    Class* object = define("java/lang/Object", nullptr);
    Class* type = define("java/lang/Class", "java/lang/Object");
    // define sets a mirror's type from java/lang/Class, which isn't registered yet while these two
    // are being defined, so both are patched here.
    object->mirror.type = type;
    type->mirror.type = type;
}

Class* Heap::define(const std::string& name, const char* superName)
{
    auto type = std::make_unique<Class>();
    type->name = name;
    // The superclass must be defined first; `at` throws otherwise.
    if (superName) type->super = classes_.at(superName).get();
    auto classType = classes_.find("java/lang/Class");
    if (classType != classes_.end()) type->mirror.type = classType->second.get();
    type->mirror.mirrored = type.get();
    Class* result = type.get();
    // Define a name only once: assigning over an existing entry would destroy the earlier Class
    // while others still point to it.
    classes_[name] = std::move(type);
    return result;
}

void Heap::addMethod(Class* owner, const char* name, const char* signature, bool isStatic, MethodBody body)
{
    auto method = std::make_unique<Method>();
    method->owner = owner;
    method->name = name;
    method->signature = signature;
    method->isStatic = isStatic;
    method->body = body;
    // The set lets isMethod test a pointer from outside without dereferencing it.
    methods_.insert(method.get());
    owner->methods.push_back(std::move(method));
}

void Heap::addField(Class* owner, const char* name, const char* signature)
{
    auto field = std::make_unique<Field>();
    field->owner = owner;
    field->name = name;
    field->signature = signature;
    fields_.insert(field.get());
    owner->fields.push_back(std::move(field));
}

Field* Heap::findField(Class* type, const std::string& name, const std::string& signature)
{
    for (Class* c = type; c; c = c->super)
        for (auto& field : c->fields)
            if (field->name == name && field->signature == signature) return field.get();
    return nullptr;
}

Object* Heap::newObject(Class* type)
{
    Object* object = add(type);
    // Inherited fields get a slot as well. Signature "I" goes to the int map, any other to the
    // object map.
    for (Class* c = type; c; c = c->super)
        for (auto& field : c->fields) {
            if (field->signature == "I") object->intFields[field.get()] = 0;
            else object->objectFields[field.get()] = nullptr;
        }
    return object;
}

Class* Heap::findClass(const std::string& name)
{
    auto found = classes_.find(name);
    if (found != classes_.end()) return found->second.get();
    if (name.size() < 2 || name[0] != '[') return nullptr;
    Class* element = nullptr;
    // Peels one dimension per call: "[[La/B;" asks for "[La/B;", which asks for "a/B". Arrays of
    // primitives such as "[I" find no element class and give null.
    if (name[1] == '[') element = findClass(name.substr(1));
    else if (name[1] == 'L' && name.back() == ';') element = findClass(name.substr(2, name.size() - 3));
    return element ? arrayOf(element) : nullptr;
}

Class* Heap::arrayOf(Class* element)
{
    // Array elements take a bare '[' prefix, while classes are wrapped in 'L' and ';'. Reusing the
    // registered class keeps one Class per name, which isSubclass needs to compare pointers.
    std::string name = element->name[0] == '[' ? "[" + element->name : "[L" + element->name + ";";
    auto found = classes_.find(name);
    if (found != classes_.end()) return found->second.get();
    Class* array = define(name, "java/lang/Object");
    array->element = element;
    array->initialization = Initialization::Done;
    return array;
}

Method* Heap::findMethod(Class* type, const std::string& name, const std::string& signature, bool isStatic)
{
    // The most derived class is searched first, so an override hides the inherited method.
    for (Class* c = type; c; c = c->super)
        for (auto& method : c->methods)
            if (method->name == name && method->signature == signature && method->isStatic == isStatic)
                return method.get();
    return nullptr;
}

Object* Heap::add(Class* type)
{
    objects_.push_back(std::make_unique<Object>());
    objects_.back()->type = type;
    // Class mirrors live inside their Class and don't pass through here, so their serial stays 0.
    objects_.back()->serial = ++objectCount_;
    return objects_.back().get();
}

Object* Heap::newString(const std::u16string& chars)
{
    Object* string = add(classes_.at("java/lang/String").get());
    string->chars = chars;
    return string;
}

Object* Heap::newArray(Class* element, int length)
{
    Object* array = add(arrayOf(element));
    array->elements.assign(length, nullptr);
    return array;
}

Object* Heap::newThrowable(const char* className, const std::string& message, bool hasMessage)
{
    Object* throwable = add(classes_.at(className).get());
    throwable->message = message;
    throwable->hasMessage = hasMessage;
    return throwable;
}

bool Heap::isSubclass(const Class* type, const Class* ancestor) const
{
    if (ancestor->name == "java/lang/Object") return true;
    // Arrays are covariant: String[] fits Object[] because String fits Object. An array tested
    // against a class that is not an array falls through to the superclass walk.
    if (type->element && ancestor->element) return isSubclass(type->element, ancestor->element);
    for (const Class* c = type; c; c = c->super)
        if (c == ancestor) return true;
    return false;
}

bool Heap::isInstance(const Object* object, const Class* type) const { return isSubclass(object->type, type); }
