// Calls of a script instance's methods: by table slot or method with no arguments, by name, with one managed
// argument (SendMessage, StartCoroutine by name) and the delivery of engine messages into the message slots. A
// method that returns an enumerator runs as a coroutine of its behaviour. Main thread.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class ZiviDozavadod;
struct MessageData;
struct ScriptCoroutine;

// Invokes a parameterless method on the instance; a method with parameters is not invoked. False only when there is
// no instance or no method.
bool CallMethod(ZiviDozavadod& behaviour, ScriptingMethodPtr method);
// A method of that name (any parameter count found first by the lazy lookup), called when it takes no parameters.
bool CallMethodByName(ZiviDozavadod& behaviour, const char* name);
// The method with the argument converted for its one parameter; a count mismatch logs the two-line error and calls
// nothing; an argument that cannot be passed natively goes through the managed InvokeMember.
ScriptingObjectPtr CallMethodWithArgument(ZiviDozavadod& behaviour, ScriptingMethodPtr method,
                                          ScriptingObjectPtr argument, ScriptingObjectPtr* exception);
ScriptCoroutine* CallMethodMaybeCoroutine(ZiviDozavadod& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr argument);
// A coroutine of the behaviour over the result when the method returns exactly IEnumerator; null otherwise.
ScriptCoroutine* StartCoroutineFromMethodResult(ZiviDozavadod& behaviour, ScriptingMethodPtr method, ScriptingObjectPtr result);

void DeliverEngineMessage(ZiviDozavadod& behaviour, int messageIndex, MessageData& data);
bool HasScriptMessage(const ZiviDozavadod& behaviour, int messageIndex);

// Float to int32 as scripts expect it, without undefined behaviour: toward zero, NaN 0, out of range clamped.
int32_t ConvertFloatToInt32(double value);
