// Bodies of the pointer probe: each message it hears is noted with its game object's name.
#include "GameTests.gen.h"
#include "Managed/GameTests/SceneTrace.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

namespace
{
// Builds one trace entry for a probe: the probe's game object is fetched, its name converted to
// UTF-8, and the text appended to the list the scene fixtures write to as well. The message
// "OnMouseDown" on a game object named "Box" gives "PointerProbe.OnMouseDown:Box".
void NotePointer(GameTests_Scenes_PointerProbe* probe, const char* message)
{
    VelmoEngine_GameObject* go = VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(probe), nullptr);
    const std::string name = corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(go), nullptr));
    SceneTrace().push_back(std::string("PointerProbe.") + message + ":" + name);
}
} // namespace

// The message name is used twice, pasted into the function's name and turned into the entry's
// text, so the two can't drift apart. The messages pass no pointer position or button, so an entry
// tells only what was heard and by which object.
#define POINTER_PROBE_MESSAGE(Message)                                                                  \
    void GameTests_Scenes_PointerProbe_##Message(GameTests_Scenes_PointerProbe* receiver, const VmMethodRecord*) \
    {                                                                                                   \
        NotePointer(receiver, #Message);                                                                \
    }

POINTER_PROBE_MESSAGE(OnMouseEnter)
POINTER_PROBE_MESSAGE(OnMouseOver)
POINTER_PROBE_MESSAGE(OnMouseExit)
POINTER_PROBE_MESSAGE(OnMouseDown)
POINTER_PROBE_MESSAGE(OnMouseDrag)
POINTER_PROBE_MESSAGE(OnMouseUp)
POINTER_PROBE_MESSAGE(OnMouseUpAsButton)

#undef POINTER_PROBE_MESSAGE
