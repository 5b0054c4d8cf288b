// A tiny plug-in for the dynamic-library tests: it exports TestAnswer and nothing else.
extern "C" __attribute__((visibility("default"))) int TestAnswer()
{
    return 42;
}

// Not exported: hidden visibility keeps it out of the library's export table.
extern "C" int TestHidden()
{
    return 7;
}
