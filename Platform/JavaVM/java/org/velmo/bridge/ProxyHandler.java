// A proxy's calls, sent to the managed proxy behind `handle` through the native method the bridge registers at
// start-up. Object's own methods answer for the proxy itself.
package org.velmo.bridge;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

final class ProxyHandler implements InvocationHandler {
    private final long handle;

    ProxyHandler(long handle) {
        this.handle = handle;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        switch (method.getName()) {
            case "hashCode":
                if (method.getParameterCount() == 0)
                    return System.identityHashCode(proxy);
                break;
            case "equals":
                if (method.getParameterCount() == 1)
                    return proxy == args[0];
                break;
            case "toString":
                if (method.getParameterCount() == 0)
                    return "managed proxy " + handle;
                break;
            default:
                break;
        }
        return invokeManaged(handle, method.getName(), args);
    }

    private static native Object invokeManaged(long handle, String method, Object[] args);
}
