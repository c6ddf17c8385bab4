// The native exception that carries a managed exception object through native frames. Thrown by value; generated
// code catches it where the managed code had a handler.
#pragma once

struct CorvanObject;

struct CorvanExceptionWrapper
{
    CorvanObject* exception;
};
