// The bridge's Java side: a throwable's stack trace as text, constructors, methods and fields found by JNI
// signature (a method's result may be any type assignable to the one asked for, so a call typed for a base class
// finds it), and proxies whose calls go to a managed object through a native method.
package org.velmo.bridge;

import java.io.PrintWriter;
import java.io.StringWriter;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.Member;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;

public final class BridgeSupport {
    private BridgeSupport() {}

    public static String stackTraceText(Throwable throwable) {
        StringWriter text = new StringWriter();
        throwable.printStackTrace(new PrintWriter(text));
        return text.toString();
    }

    public static Constructor<?> findConstructor(Class<?> type, String signature) throws NoSuchMethodException {
        String parameters = parametersOf(signature);
        for (Constructor<?> constructor : type.getConstructors())
            if (descriptorOf(constructor.getParameterTypes()).equals(parameters))
                return constructor;
        throw new NoSuchMethodException(type.getName() + ".<init>" + signature);
    }

    public static Method findMethod(Class<?> type, String name, String signature, boolean isStatic) throws NoSuchMethodException {
        String parameters = parametersOf(signature);
        Class<?> result = classOf(signature.substring(signature.indexOf(')') + 1), type.getClassLoader());
        for (Class<?> owner = type; owner != null; owner = owner.getSuperclass())
            for (Method method : owner.getDeclaredMethods())
                if (matches(method, name, isStatic) && descriptorOf(method.getParameterTypes()).equals(parameters)
                    && (result == null || assignable(result, method.getReturnType())))
                    return method;
        for (Method method : type.getMethods())
            if (matches(method, name, isStatic) && descriptorOf(method.getParameterTypes()).equals(parameters))
                return method;
        throw new NoSuchMethodException(type.getName() + "." + name + signature);
    }

    public static Field findField(Class<?> type, String name, String signature, boolean isStatic) throws NoSuchFieldException {
        Class<?> wanted = classOf(signature, type.getClassLoader());
        for (Class<?> owner = type; owner != null; owner = owner.getSuperclass())
            for (Field field : owner.getDeclaredFields())
                if (matches(field, name, isStatic) && (wanted == null || assignable(wanted, field.getType())))
                    return field;
        throw new NoSuchFieldException(type.getName() + "." + name + " " + signature);
    }

    // A proxy of `type` whose calls go to the managed proxy held by `handle`.
    public static Object createProxy(Class<?> type, long handle) {
        return Proxy.newProxyInstance(type.getClassLoader(), new Class<?>[] {type}, new ProxyHandler(handle));
    }

    private static boolean matches(Member member, String name, boolean isStatic) {
        return member.getName().equals(name) && Modifier.isStatic(member.getModifiers()) == isStatic
            && Modifier.isPublic(member.getModifiers());
    }

    private static String parametersOf(String signature) {
        int open = signature.indexOf('(');
        int close = signature.indexOf(')');
        return open == 0 && close > 0 ? signature.substring(1, close) : "?";
    }

    // Void, or a type that is not loaded, asks nothing of the result.
    private static Class<?> classOf(String descriptor, ClassLoader loader) {
        try {
            if (descriptor.isEmpty() || descriptor.equals("V"))
                return null;
            switch (descriptor.charAt(0)) {
                case 'Z': return boolean.class;
                case 'B': return byte.class;
                case 'C': return char.class;
                case 'S': return short.class;
                case 'I': return int.class;
                case 'J': return long.class;
                case 'F': return float.class;
                case 'D': return double.class;
                case 'L': return Class.forName(descriptor.substring(1, descriptor.length() - 1).replace('/', '.'), false, loader);
                case '[': return Class.forName(descriptor.replace('/', '.'), false, loader);
                default: return null;
            }
        } catch (ClassNotFoundException | StringIndexOutOfBoundsException missing) {
            return null;
        }
    }

    private static boolean assignable(Class<?> wanted, Class<?> actual) {
        return wanted.isPrimitive() || actual.isPrimitive() ? wanted == actual : wanted.isAssignableFrom(actual);
    }

    static String descriptorOf(Class<?>[] types) {
        StringBuilder text = new StringBuilder();
        for (Class<?> type : types)
            text.append(descriptorOf(type));
        return text.toString();
    }

    private static String descriptorOf(Class<?> type) {
        if (type.isArray())
            return type.getName().replace('.', '/');
        if (type == boolean.class) return "Z";
        if (type == byte.class) return "B";
        if (type == char.class) return "C";
        if (type == short.class) return "S";
        if (type == int.class) return "I";
        if (type == long.class) return "J";
        if (type == float.class) return "F";
        if (type == double.class) return "D";
        if (type == void.class) return "V";
        return "L" + type.getName().replace('.', '/') + ";";
    }
}
