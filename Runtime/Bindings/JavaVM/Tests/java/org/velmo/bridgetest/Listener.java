// An interface the bridge's tests implement with a managed proxy: one argument of every kind Java can pass, and
// results of a primitive, a string and an object, and a method the managed side does not answer.
package org.velmo.bridgetest;

public interface Listener {
    String describe(int i, boolean z, byte b, short s, char c, long j, float f, double d, String text, Object object, Object nothing);

    int twice(int value);

    Object same(Object value);

    void unknown();
}
