// C#'s try/catch/finally for hand-written bodies, so a catch cannot forget its class test and a finally cannot miss
// an exit:
//
//   TryCatchFinally(
//       [&] { ...protected region... },
//       uses.InvalidOperationException, [&](CorvanObject* e) { ...handler... },
//       [&] { ...finally... });
//
// Only managed exceptions (CorvanExceptionWrapper) are caught; the runtime's thread abort passes through, with the
// finally run on its way. An exception the clause does not take, one the handler raises and `Rethrow` continue
// with the frames recorded at their first raise.
#pragma once

#include "Libraries/libcorvan/include/codegen/Raising.h"

#include <utility>

namespace corvan::vm
{
// `throw;` inside a handler: the caught object again, its first frames kept.
[[noreturn]] inline void Rethrow(CorvanObject* caught) { ContinueUnwinding(caught); }

// try { body } finally { finally }
template <typename Body, typename Finally>
inline void TryFinally(Body&& body, Finally&& finally)
{
    try
    {
        std::forward<Body>(body)();
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        CorvanObject* pending = raised.exception;
        finally();
        ContinueUnwinding(pending);
    }
    catch (...)
    {
        finally();
        throw;
    }
    finally();
}

// try { body } catch (CatchClass e) { handler(e) }: the handler runs when the exception's class is assignable to
// catchClass; anything else goes on unchanged.
template <typename Body, typename Handler>
inline void TryCatch(Body&& body, VmClassRecord* catchClass, Handler&& handler)
{
    CorvanObject* caught = nullptr;
    try
    {
        std::forward<Body>(body)();
    }
    catch (const CorvanExceptionWrapper& raised)
    {
        if (!CatchClauseMatches(raised, catchClass))
            throw;
        caught = raised.exception;
    }
    // Outside the C++ handler, so the handler may raise (or rethrow) like any managed code.
    if (caught != nullptr)
        std::forward<Handler>(handler)(caught);
}

// try { body } catch (CatchClass e) { handler(e) } finally { finally }: the finally runs after the handler, also
// when the handler raises.
template <typename Body, typename Handler, typename Finally>
inline void TryCatchFinally(Body&& body, VmClassRecord* catchClass, Handler&& handler, Finally&& finally)
{
    TryFinally([&] { TryCatch(std::forward<Body>(body), catchClass, std::forward<Handler>(handler)); },
               std::forward<Finally>(finally));
}
} // namespace corvan::vm
