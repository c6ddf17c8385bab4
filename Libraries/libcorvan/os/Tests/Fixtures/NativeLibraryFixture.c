/* Exports for the native-library loader tests: a plain entry, its wide variant and an "A"-only entry. */
int Open(void) { return 1; }
int OpenW(void) { return 2; }
int ReadA(void) { return 3; }
