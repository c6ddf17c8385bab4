// Calls through an installable hook: a null entry is skipped, and a question then answers the
// neutral value its caller gives.
#pragma once

template<class F, class... A>
inline void CallHook(F function, A... args)
{
    if (function != nullptr)
        function(args...);
}

template<class F>
inline bool AskHook(F function, bool neutral)
{
    return function != nullptr ? function() : neutral;
}
