// A whole, well-formed shared library that the loader still refuses: it needs a function that no
// loaded object provides, and the program loads its engine with every symbol bound at once.

extern "C" int zz_function_nobody_defines();

extern "C" int zz_calls_the_missing_function() { return zz_function_nobody_defines(); }
