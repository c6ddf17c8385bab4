// The native exception that carries a managed exception object through native frames. Thrown by value; generated
// code catches it where the managed code had a handler.
#pragma once

struct CorvanObject;

// The language runtime keeps a thrown wrapper in memory the collector never scans, so while it is in flight the
// wrapper holds its object in a fixed root block of its own, shared by its copies: a collection started by a
// handler or by a destructor the unwinding runs must not free the exception that is being handled.
struct CorvanExceptionWrapper
{
    CorvanExceptionWrapper(CorvanObject* raised);
    CorvanExceptionWrapper(const CorvanExceptionWrapper& other) noexcept;
    CorvanExceptionWrapper& operator=(const CorvanExceptionWrapper& other) noexcept;
    ~CorvanExceptionWrapper();

    CorvanObject* exception;

private:
    struct Root;
    static Root* Acquire(Root* root);
    static void Release(Root* root);

    Root* m_Root; // null when the block could not be had (out of memory): the object is then held by nothing
};
