// libpqxx 6.4 leaks a result when a statement meets a connection the server has closed; the
// tests that take a database away would otherwise fail on the library's leak, not on ours.
extern "C" char const* __lsan_default_suppressions();
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libpqxx-6.4.so\n";
}
