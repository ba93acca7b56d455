// A library whose exports exercise the native-method lookup; see natives_fixture.def.
extern "C" {
int __stdcall decoratedShort(void*, void*) { return 1; }
int __stdcall plainShort(void*, void*) { return 2; }
int __stdcall decoratedLong(void*, void*, int) { return 3; }
int __stdcall withoutUnderscore(void*, void*) { return 4; }
}
