// What managed code pays to reach the engine: a cached internal call against calling the engine function directly,
// transform.position get and set through the wrappers against the Transform itself, the instance id and the typed
// component lookup against the engine's own, and vector arithmetic through
// the bodies against the same arithmetic on plain structs; the vector and quaternion bodies are inline, so the two
// should cost the same.
#include "VelmoEngine.gen.h"

#include "Runtime/Bindings/Benchmarks/BenchmarkRuntime.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

// Declared by hand so that InternalCallDirect can name the engine function. C linkage carries no
// parameter types, so a signature that drifts from the definition would still link and then
// misbehave at run time.
extern "C" int32_t GameObject_GetComponentCount(ScriptingObjectPtr self);

namespace
{
// The one game object that the runtime-backed benchmarks share, with its two wrappers. They all
// act on the same object, so a position written by one benchmark is where the next one starts.
struct World
{
    GameObject* gameObject;
    ScriptingObjectPtr wrapper;
    ScriptingObjectPtr transformWrapper;
};

// Built on the first call and kept for the process. Callers fetch it before their timing loop,
// which keeps the runtime's start-up out of the measured time.
World& TheWorld()
{
    static World s_World = [] {
        StartBenchmarkRuntimeOrExit();
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        // The manager gets its assembly names before PostLoad runs, and the game object and its
        // wrappers are made only after that.
        MonoManager* manager = static_cast<MonoManager*>(
            Object::Produce(MonoManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        manager->SetAssemblyNames(names);
        manager->PostLoad(0);
        World world{};
        world.gameObject = CreateGameObjectFromScript("Bench");
        world.wrapper = ScriptingWrapperForObject(world.gameObject);
        world.transformWrapper = ScriptingWrapperForObject(world.gameObject->GetTransformComponent());
        // The benchmarks hand these pointers on without checking them, so a missing wrapper ends
        // the process here, with a message.
        if (world.wrapper == nullptr || world.transformWrapper == nullptr)
        {
            fprintf(stderr, "No wrappers for the benchmark's game object.\n");
            exit(1);
        }
        return world;
    }();
    return s_World;
}

void InternalCallThroughWrapper(benchmark::State& state)
{
    VelmoEngine_GameObject* wrapper = reinterpret_cast<VelmoEngine_GameObject*>(TheWorld().wrapper);
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmoEngine_GameObject_GetComponentCount(wrapper, nullptr));
}
BENCHMARK(InternalCallThroughWrapper);

void InternalCallDirect(benchmark::State& state)
{
    ScriptingObjectPtr wrapper = TheWorld().wrapper;
    for (auto _ : state)
    {
        // Makes the compiler treat the pointer as unknown in each round, so it cannot reuse what
        // it worked out for an earlier one.
        benchmark::DoNotOptimize(wrapper);
        benchmark::DoNotOptimize(GameObject_GetComponentCount(wrapper));
    }
}
BENCHMARK(InternalCallDirect);

void PositionThroughWrappers(benchmark::State& state)
{
    VelmoEngine_Transform* transform = reinterpret_cast<VelmoEngine_Transform*>(TheWorld().transformWrapper);
    for (auto _ : state)
    {
        VelmoEngine_Vector3 position = VelmoEngine_Transform_get_position(transform, nullptr);
        // Moves x so that each round writes a new value, until x reaches 16777216, where adding 1
        // rounds back to the same float.
        position.x += 1.0f;
        VelmoEngine_Transform_set_position(transform, position, nullptr);
    }
}
BENCHMARK(PositionThroughWrappers);

void PositionOnTransform(benchmark::State& state)
{
    // The component is looked up once, outside the loop, so that only the read and the write of
    // the position are timed.
    Transform& transform = *TheWorld().gameObject->FindComponent<Transform>();
    for (auto _ : state)
    {
        Vector3f position = transform.ComputeWorldPosition();
        position.x += 1.0f;
        transform.PlaceAtWorldPosition(position);
    }
}
BENCHMARK(PositionOnTransform);

// The instance id read in managed code from the engine object (the offset asked for once) against the engine's
// own accessor.
void InstanceIdManagedRead(benchmark::State& state)
{
    VelmoEngine_Object* wrapper = reinterpret_cast<VelmoEngine_Object*>(TheWorld().wrapper);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(wrapper);
        benchmark::DoNotOptimize(VelmoEngine_Object_GetInstanceID(wrapper, nullptr));
    }
}
BENCHMARK(InstanceIdManagedRead);

void InstanceIdEngineAccessor(benchmark::State& state)
{
    Object* object = TheWorld().gameObject;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(object);
        benchmark::DoNotOptimize(object->GetInstanceID());
    }
}
BENCHMARK(InstanceIdEngineAccessor);

// The typed lookup's fast path through its wrapper into a result slot, against the engine's type test over the
// component list and the wrapper it already has.
void TypedLookupThroughFastPath(benchmark::State& state)
{
    auto* wrapper = reinterpret_cast<VelmoEngine_GameObject*>(TheWorld().wrapper);
    // The reflection type is resolved before the loop; the benchmark times the component lookup,
    // not the search for the class by name.
    auto* type = reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(FindEngineClassByName("Transform")));
    // The call is given the address of slot[1] and the result is read from slot[0]: the address
    // passed lies one pointer past the place for the result. Both elements are needed for that
    // address to point into the array.
    VelmoEngine_Component* slot[2] = {};
    for (auto _ : state)
    {
        VelmoEngine_GameObject_GetComponentFastPath(wrapper, type, reinterpret_cast<intptr_t>(&slot[1]), nullptr);
        benchmark::DoNotOptimize(slot[0]);
    }
}
BENCHMARK(TypedLookupThroughFastPath);

void TypedLookupInTheEngine(benchmark::State& state)
{
    GameObject& gameObject = *TheWorld().gameObject;
    const TypeRecord* type = Transform::GetTypeRecordStatic();
    for (auto _ : state)
    {
        // Ends with the wrapper, so that both typed lookups deliver a managed object and their
        // times can be compared.
        Velmo::Component* component = gameObject.FindComponentByType(type);
        benchmark::DoNotOptimize(ScriptingWrapperForObject(component));
    }
}
BENCHMARK(TypedLookupInTheEngine);

struct PlainVector3
{
    float x, y, z;
};

void VectorBodies(benchmark::State& state)
{
    VelmoEngine_Vector3 sum{0, 0, 0};
    const VelmoEngine_Vector3 step{0.5f, 0.25f, 0.125f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sum);
        // With step halved to (0.25, 0.125, 0.0625), the first round leaves sum at those values
        // and the dot product is 0.125 + 0.03125 + 0.0078125 = 0.1640625. VectorPlainStructs must
        // keep the same arithmetic, or the two times no longer compare.
        sum = VelmoEngine_Vector3_Add(sum, VelmoEngine_Vector3_MultiplyByFloat(step, 0.5f, nullptr), nullptr);
        benchmark::DoNotOptimize(VelmoEngine_Vector3_Dot(sum, step, nullptr));
    }
}
BENCHMARK(VectorBodies);

void VectorPlainStructs(benchmark::State& state)
{
    PlainVector3 sum{0, 0, 0};
    const PlainVector3 step{0.5f, 0.25f, 0.125f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sum);
        const PlainVector3 scaled{step.x * 0.5f, step.y * 0.5f, step.z * 0.5f};
        sum = PlainVector3{sum.x + scaled.x, sum.y + scaled.y, sum.z + scaled.z};
        benchmark::DoNotOptimize((sum.x * step.x + sum.y * step.y) + sum.z * step.z);
    }
}
BENCHMARK(VectorPlainStructs);

struct PlainQuaternion
{
    float x, y, z, w;
};

void QuaternionBodies(benchmark::State& state)
{
    VelmoEngine_Quaternion rotation{0, 0, 0, 1};
    // A turn about the y axis of nearly unit length: the squares 0.0000762 and 0.9999238 add up to
    // about 1.
    const VelmoEngine_Quaternion step{0.0f, 0.0087265f, 0.0f, 0.9999619f};
    const VelmoEngine_Vector3 point{1, 2, 3};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(rotation);
        rotation = VelmoEngine_Quaternion_op_Multiply(rotation, step, nullptr);
        benchmark::DoNotOptimize(VelmoEngine_Quaternion_op_Multiply_Point(rotation, point, nullptr));
    }
}
BENCHMARK(QuaternionBodies);

void QuaternionPlainStructs(benchmark::State& state)
{
    PlainQuaternion a{0, 0, 0, 1};
    const PlainQuaternion b{0.0f, 0.0087265f, 0.0f, 0.9999619f};
    const PlainVector3 p{1, 2, 3};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        // The new value is complete before it is assigned, so all four components read the old a.
        // Assigning them one by one would mix old and new. In the first round a is the identity,
        // so the product is b itself.
        a = PlainQuaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
        // The doubled components are shared by the rotation terms below, which assume that a has
        // unit length. After the first round, the point (1, 2, 3) turns to about (1.0522, 2,
        // 2.9821).
        const float x2 = a.x + a.x, y2 = a.y + a.y, z2 = a.z + a.z;
        const PlainVector3 turned{
            (1.0f - (a.y * y2 + a.z * z2)) * p.x + (a.x * y2 - a.w * z2) * p.y + (a.x * z2 + a.w * y2) * p.z,
            (a.x * y2 + a.w * z2) * p.x + (1.0f - (a.x * x2 + a.z * z2)) * p.y + (a.y * z2 - a.w * x2) * p.z,
            (a.x * z2 - a.w * y2) * p.x + (a.y * z2 + a.w * x2) * p.y + (1.0f - (a.x * x2 + a.y * y2)) * p.z};
        // Nothing else uses the turned point; without this the compiler could drop the whole
        // rotation.
        benchmark::DoNotOptimize(turned);
    }
}
BENCHMARK(QuaternionPlainStructs);
} // namespace
