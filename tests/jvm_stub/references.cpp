/*
 * Keeps the table behind the JNI references and the buffers lent out for string characters. A
 * reference is a number, not a pointer to the object, so a stale or foreign one can be looked up
 * and reported without touching memory. An entry with an owner thread is local to it, and one
 * without is global. Each thread's `liveLocals` has to move together with its entries in the
 * table.
 */
#include "references.h"

#include "stub_log.h"

#include <cstdio>

namespace {

// What JNI guarantees a thread without EnsureLocalCapacity.
const int localCapacity = 16;

std::string describe(jobject reference)
{
    char text[24];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(reference));
    return text;
}

// Division drops the low two bits, so 21 would map to id 5 just like 20; callers therefore also
// check that the value is a multiple of 4.
std::uintptr_t idOf(jobject reference) { return reinterpret_cast<std::uintptr_t>(reference) / 4; }

}  // namespace

jobject References::add(Object* object, const Thread* owner)
{
    // Ids count upwards and are not recycled on deletion, so a deleted reference doesn't come back
    // to life as another object's.
    std::uintptr_t id = nextId_++;
    entries_[id] = Entry{object, owner};
    return reinterpret_cast<jobject>(id * 4);
}

jobject References::newLocal(Thread& thread, Object* object)
{
    if (!object) return nullptr;
    // Compares for equality so that crossing the limit is reported once, at the 17th reference,
    // and not again for each one after it.
    if (++thread.liveLocals == localCapacity + 1)
        reportViolation("thread " + thread.name + " holds more than 16 local references");
    return add(object, &thread);
}

jobject References::newGlobal(Object* object) { return object ? add(object, nullptr) : nullptr; }

bool References::resolve(const Thread& thread, jobject reference, const char* function, Object*& object) const
{
    object = nullptr;
    // Null is a valid reference to no object: the result is true with `object` null, so callers
    // must check both.
    if (!reference) return true;
    auto found = entries_.find(idOf(reference));
    if (reinterpret_cast<std::uintptr_t>(reference) % 4 != 0 || found == entries_.end()) {
        reportViolation(std::string(function) + ": unknown or deleted reference " + describe(reference));
        return false;
    }
    // Global entries have no owner and pass for every thread.
    if (found->second.owner && found->second.owner != &thread) {
        reportViolation(std::string(function) + ": local reference " + describe(reference) + " of thread " +
                        found->second.owner->name + " used by thread " + thread.name);
        return false;
    }
    object = found->second.object;
    return true;
}

void References::deleteLocal(Thread& thread, jobject reference, const char* function)
{
    Object* object;
    if (!reference || !resolve(thread, reference, function, object)) return;
    auto found = entries_.find(idOf(reference));
    // resolve accepts globals too, so they have to be turned away here before the entry is erased
    // and the local count lowered.
    if (!found->second.owner) {
        reportViolation(std::string(function) + ": " + describe(reference) + " is a global reference");
        return;
    }
    entries_.erase(found);
    --thread.liveLocals;
}

void References::deleteGlobal(jobject reference, const char* function)
{
    if (!reference) return;
    auto found = entries_.find(idOf(reference));
    // Ownership is the reverse of deleteLocal: an entry with an owner is a local reference and is
    // refused.
    if (reinterpret_cast<std::uintptr_t>(reference) % 4 != 0 || found == entries_.end() || found->second.owner) {
        reportViolation(std::string(function) + ": " + describe(reference) + " is not a live global reference");
        return;
    }
    entries_.erase(found);
}

int References::dropLocals(Thread& thread)
{
    int dropped = 0;
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.owner == &thread) {
            // erase returns the next entry, so the iterator advances only in the other branch.
            entry = entries_.erase(entry);
            ++dropped;
        } else {
            ++entry;
        }
    }
    thread.liveLocals = 0;
    return dropped;
}

int References::globalCount() const
{
    int count = 0;
    for (const auto& entry : entries_)
        if (!entry.second.owner) ++count;
    return count;
}

const jchar* StringPins::pin(Object* string)
{
    // Not NUL-terminated, as JNI promises nothing of the kind: a reader that runs past the
    // length meets replacement characters.
    const char16_t tail[] = u"\xFFFD\xFFFD\xFFFD\xFFFD";
    size_t length = string->chars.size();
    // Five extra units hold the four replacement characters and the literal's own NUL, which ends
    // a runaway read: a string of length 3 gets U+FFFD at 3 to 6 and 0 at 7.
    std::unique_ptr<jchar[]> chars(new jchar[length + 5]);
    for (size_t i = 0; i < length; ++i) chars[i] = string->chars[i];
    for (size_t i = 0; i < 5; ++i) chars[length + i] = tail[i];
    const jchar* handedOut = chars.get();
    // The buffer's address is the key and the Pin owns the buffer. Pinning a string twice gives
    // two separate copies, each needing its own unpin.
    pins_[handedOut] = Pin{string, std::move(chars)};
    return handedOut;
}

bool StringPins::unpin(Object* string, const jchar* chars)
{
    auto found = pins_.find(chars);
    // Both the buffer and its string must match; otherwise nothing is released and the caller gets
    // false.
    if (found == pins_.end() || found->second.string != string) return false;
    pins_.erase(found);
    return true;
}
