/* Stands between X clients and the X server named by $DISPLAY, passing
   every connection through both ways, on a display number of its own, which
   it prints on its standard output once it listens:
       XConnectionCutter
   On SIGUSR1 it stops taking what the clients write, as a server that has
   gone does: a client's next write fails (EPIPE) while nothing has told it
   yet that the server is gone, which a client meets when the server goes
   while it draws. What the server sends still reaches the clients. SIGTERM
   ends it. Linux only: it listens on an abstract socket, where Xlib looks
   first, so it leaves no file behind and parallel runs pick distinct numbers. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

enum { maxConnections = 32, bufferSize = 1 << 16, firstDisplay = 5000, lastDisplay = 5999 };

/* One direction of a connection: what was read from one side and is not
   yet written to the other. */
struct Flow
{
    int from, to;
    char buffer[bufferSize];
    size_t start, end;
    int fromHasEnded;
};

/* flows[2 * i] goes client to server, flows[2 * i + 1] server to client. */
static struct Flow flows[2 * maxConnections];
static int numConnections;
static volatile sig_atomic_t cutRequested;

static void requestCut (int signal)
{
    (void) signal;
    cutRequested = 1;
}

static void die (const char* what)
{
    fprintf (stderr, "XConnectionCutter: %s: %s\n", what, strerror (errno));
    exit (1);
}

static void setNonBlocking (int fd)
{
    if (fcntl (fd, F_SETFL, fcntl (fd, F_GETFL) | O_NONBLOCK) != 0)
        die ("fcntl");
}

static int connectToServer (void)
{
    const char* display = getenv ("DISPLAY");

    if (display == NULL || display[0] != ':')
        die ("DISPLAY must be :N");

    struct sockaddr_un address = { .sun_family = AF_UNIX };
    snprintf (address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", atoi (display + 1));

    const int fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0 || connect (fd, (struct sockaddr*) &address, sizeof address) != 0)
        die ("connect to the X server");

    setNonBlocking (fd);
    return fd;
}

static int listenOnFreeDisplay (int* displayNumber)
{
    for (int number = firstDisplay; number <= lastDisplay; ++number)
    {
        struct sockaddr_un address = { .sun_family = AF_UNIX };
        const int length = snprintf (address.sun_path + 1, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", number);
        const socklen_t size = (socklen_t) (offsetof (struct sockaddr_un, sun_path) + 1 + (size_t) length);

        const int fd = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd < 0)
            die ("socket");

        if (bind (fd, (struct sockaddr*) &address, size) == 0)
        {
            if (listen (fd, 8) != 0)
                die ("listen");

            *displayNumber = number;
            return fd;
        }

        close (fd);

        if (errno != EADDRINUSE)
            die ("bind");
    }

    errno = EADDRINUSE;
    die ("no free display number");
    return -1;
}

static void acceptClient (int listener)
{
    const int client = accept4 (listener, NULL, NULL, SOCK_CLOEXEC | SOCK_NONBLOCK);

    if (client < 0)
        return;

    if (numConnections == maxConnections || cutRequested)
    {
        close (client);
        return;
    }

    const int server = connectToServer();
    struct Flow* up = &flows[2 * numConnections];
    struct Flow* down = &flows[2 * numConnections + 1];
    memset (up, 0, sizeof *up);
    memset (down, 0, sizeof *down);
    up->from = client;
    up->to = server;
    down->from = server;
    down->to = client;
    ++numConnections;
}

static void cutClients (void)
{
    for (int i = 0; i < numConnections; ++i)
    {
        shutdown (flows[2 * i].from, SHUT_RD);
        flows[2 * i].fromHasEnded = 1;
    }
}

/* Once either side has hung up, nothing more can reach it: the connection
   goes, and the other side learns so. */
static void closeConnection (int index)
{
    close (flows[2 * index].from);
    close (flows[2 * index].to);
    --numConnections;
    flows[2 * index] = flows[2 * numConnections];
    flows[2 * index + 1] = flows[2 * numConnections + 1];
}

/* Reads what the flow's source has, or writes what it holds. */
static void move (struct Flow* flow, short readyFrom, short readyTo)
{
    if (flow->start == flow->end && (readyFrom & (POLLIN | POLLHUP)) != 0 && ! flow->fromHasEnded)
    {
        const ssize_t numRead = read (flow->from, flow->buffer, sizeof flow->buffer);

        if (numRead > 0)
        {
            flow->start = 0;
            flow->end = (size_t) numRead;
        }
        else if (numRead == 0 || errno != EAGAIN)
        {
            flow->fromHasEnded = 1;
        }
    }

    if (flow->start < flow->end && (readyTo & POLLOUT) != 0)
    {
        const ssize_t numWritten = send (flow->to, flow->buffer + flow->start, flow->end - flow->start, MSG_NOSIGNAL);

        if (numWritten > 0)
            flow->start += (size_t) numWritten;
        else if (errno != EAGAIN)
            flow->start = flow->end;
    }
}

int main (void)
{
    struct sigaction action = { .sa_handler = requestCut };
    sigemptyset (&action.sa_mask);
    sigaction (SIGUSR1, &action, NULL);

    int displayNumber = 0;
    const int listener = listenOnFreeDisplay (&displayNumber);
    printf ("%d\n", displayNumber);
    fflush (stdout);

    for (;;)
    {
        if (cutRequested == 1)
        {
            cutClients();
            cutRequested = 2;
        }

        /* pollFds[0] is the listener; then client and server of each connection. */
        struct pollfd pollFds[1 + 2 * maxConnections];
        pollFds[0] = (struct pollfd) { .fd = listener, .events = POLLIN };

        for (int i = 0; i < numConnections; ++i)
        {
            const struct Flow* up = &flows[2 * i];
            const struct Flow* down = &flows[2 * i + 1];
            pollFds[1 + 2 * i] = (struct pollfd) { .fd = up->from,
                                                   .events = (short) ((up->start == up->end && ! up->fromHasEnded ? POLLIN : 0)
                                                                      | (down->start < down->end ? POLLOUT : 0)) };
            pollFds[2 + 2 * i] = (struct pollfd) { .fd = down->from,
                                                   .events = (short) ((down->start == down->end && ! down->fromHasEnded ? POLLIN : 0)
                                                                      | (up->start < up->end ? POLLOUT : 0)) };
        }

        if (poll (pollFds, (nfds_t) (1 + 2 * numConnections), -1) < 0)
        {
            if (errno == EINTR)
                continue;

            die ("poll");
        }

        const int numPolled = numConnections;

        for (int i = 0; i < numPolled; ++i)
        {
            const short client = pollFds[1 + 2 * i].revents;
            const short server = pollFds[2 + 2 * i].revents;
            move (&flows[2 * i], client, server);
            move (&flows[2 * i + 1], server, client);
        }

        for (int i = numPolled - 1; i >= 0; --i)
            if (((pollFds[1 + 2 * i].revents | pollFds[2 + 2 * i].revents) & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                closeConnection (i);

        if ((pollFds[0].revents & POLLIN) != 0)
            acceptClient (listener);
    }
}
