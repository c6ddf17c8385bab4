// What the bridge's tests call on the Java side: arrays given back as they came, and fields to write.
package org.velmo.bridgetest;

public final class Echo {
    public int[] values;
    public String label;

    public Echo() {}

    public static int[] ints(int[] values) { return values; }
    public static double[] doubles(double[] values) { return values; }
    public static String[] strings(String[] values) { return values; }
    public static Object[] objects(Object[] values) { return values; }
    public static Object nothing() { return null; }

    public int sum() {
        int total = 0;
        for (int value : values)
            total += value;
        return total;
    }

    // Calls of a listener as Java code would make them, with Java's own values.
    public static String callDescribe(Listener listener) {
        return listener.describe(7, true, (byte) -2, (short) 300, 'x', 1L << 40, 1.5f, 2.25, "seven", new StringBuilder("sb"), null);
    }

    public static int callTwice(Listener listener, int value) {
        return listener.twice(value);
    }

    // 1 when the listener hands back the very object it was given.
    public static int sameComesBack(Listener listener) {
        Object given = new StringBuilder("given");
        return listener.same(given) == given ? 1 : 0;
    }

    // The text of what a listener's unknown() throws, as Java sees it.
    public static String callUnknown(Listener listener) {
        try {
            listener.unknown();
            return "nothing thrown";
        } catch (RuntimeException thrown) {
            return thrown.getClass().getName() + ": " + thrown.getMessage();
        }
    }

    // A message of `length` characters.
    public static void fail(int length) {
        throw new IllegalStateException("x".repeat(length));
    }
}
