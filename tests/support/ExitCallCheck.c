/* Preloaded into a program under test (LD_PRELOAD): exit() entered again
   before the first call has ended, from a handler that the first call runs
   or from another thread, is undefined behaviour. This exit() says so on
   stderr and ends the program at once with status 125; the first call goes
   on to the C library's exit(). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <unistd.h>

void exit (int status)
{
    static atomic_int numCalls;

    if (atomic_fetch_add (&numCalls, 1) > 0)
    {
        static const char message[] = "exit() was called again while the program was ending\n";
        (void) ! write (STDERR_FILENO, message, sizeof message - 1);
        _exit (125);
    }

    void (*libraryExit) (int) = (void (*) (int)) dlsym (RTLD_NEXT, "exit");

    if (libraryExit != NULL)
        libraryExit (status);

    _exit (status);
}
