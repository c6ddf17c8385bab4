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

    // A message of `length` characters.
    public static void fail(int length) {
        throw new IllegalStateException("x".repeat(length));
    }
}
