/*
 * Binds three managed methods of Game.SocialNetworkPlugin to native functions that forward to the
 * social_network layer. Init alone has something to keep: it wraps the managed delegate in a
 * HeldAction, which the callback handed to the layer owns and invokes.
 */
#include "Classes/SocialNetworkCalls.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Platform/SocialNetwork/SocialNetwork.h"

#include <cstring>
#include <memory>

namespace
{
// The completion delegate, kept alive by a collector handle until the layer answers.
class HeldAction
{
public:
    // Handle 0 stands for no delegate, so with a null action both Invoke and the destructor do
    // nothing.
    explicit HeldAction(CorvanObject* action) : m_Handle(action != nullptr ? EmbedApiGcHandleNew(action, false) : 0) {}
    // Not copyable, since two copies would free the same handle twice.
    HeldAction(const HeldAction&) = delete;
    HeldAction& operator=(const HeldAction&) = delete;
    ~HeldAction()
    {
        if (m_Handle != 0)
            EmbedApiGcHandleFree(m_Handle);
    }
    // An exception the delegate raises is the program's unhandled exception.
    void Invoke() const
    {
        CorvanObject* action = m_Handle != 0 ? EmbedApiGcHandleGetTarget(m_Handle) : nullptr;
        if (action == nullptr)
            return;
        // The iterator starts at null and is advanced by each call; the first method named Invoke
        // is run and ends the search.
        void* iterator = nullptr;
        while (const VmMethodRecord* method = EmbedApiClassGetMethods(action->klass, &iterator))
        {
            if (std::strcmp(method->name, "Invoke") != 0)
                continue;
            CorvanObject* exception = nullptr;
            EmbedApiRuntimeInvoke(method, action, nullptr, &exception);
            if (exception != nullptr)
                EmbedApiDeliverUnhandledException(exception);
            return;
        }
    }

private:
    uint32_t m_Handle;
};

bool IsInitialized() { return social_network::IsInitialized(); }

void Init(CorvanObject* completed)
{
    // Copies of the lambda share this one object, so the handle is freed once, when the last copy
    // is gone.
    auto held = std::make_shared<HeldAction>(completed);
    social_network::Init([held] { held->Invoke(); });
}

void ActivateApp() { social_network::ActivateApp(); }
} // namespace

void RegisterSocialNetworkCalls()
{
    EmbedApiAddInternalCall("Game.SocialNetworkPlugin::IsInitialized()", corvan::vm::InternalCallOf<&IsInitialized>());
    EmbedApiAddInternalCall("Game.SocialNetworkPlugin::Init(System.Action)", corvan::vm::InternalCallOf<&Init>());
    EmbedApiAddInternalCall("Game.SocialNetworkPlugin::ActivateApp()", corvan::vm::InternalCallOf<&ActivateApp>());
}
