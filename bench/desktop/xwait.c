// xwait NAME TIMEOUT_MS: waits until a mapped top-level window whose title contains NAME shows a drawn
// picture (a grid of sampled pixels holds at least three colours), then prints "<window id> <unix time
// in ms>" and exits 0; exits 1 on time-out. Used by peer_bench.sh to time the start of any program the
// same way, by what reaches the screen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long long nowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static int titleMatches(Display* d, Window w, const char* name) {
  char* title = NULL;
  int match = 0;
  if (XFetchName(d, w, &title) && title) {
    match = strstr(title, name) != NULL;
    XFree(title);
  }
  return match;
}

// Looks for the window among the root's children and their children (a window manager reparents).
static Window findWindow(Display* d, Window parent, const char* name, int depth) {
  Window root, up, *children = NULL, found = 0;
  unsigned int n = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (titleMatches(d, children[i], name)) found = children[i];
    else if (depth > 0) found = findWindow(d, children[i], name, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

static int looksDrawn(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.width < 16 || a.height < 16) return 0;
  unsigned long seen[3];
  int distinct = 0;
  for (int gy = 1; gy < 8; ++gy) {
    for (int gx = 1; gx < 8; ++gx) {
      XImage* img = XGetImage(d, w, a.width * gx / 8, a.height * gy / 8, 1, 1, AllPlanes, ZPixmap);
      if (!img) return 0;
      unsigned long p = XGetPixel(img, 0, 0);
      XDestroyImage(img);
      int known = 0;
      for (int k = 0; k < distinct; ++k) known |= seen[k] == p;
      if (!known && distinct < 3) seen[distinct++] = p;
      if (distinct >= 3) return 1;
    }
  }
  return 0;
}

static int ignoreErrors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: xwait NAME TIMEOUT_MS\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xwait: no display\n");
    return 2;
  }
  XSetErrorHandler(ignoreErrors);
  const long long deadline = nowMs() + atoll(argv[2]);
  while (nowMs() < deadline) {
    Window w = findWindow(d, DefaultRootWindow(d), argv[1], 2);
    if (w && looksDrawn(d, w)) {
      printf("%lu %lld\n", (unsigned long)w, nowMs());
      return 0;
    }
    usleep(2000);
  }
  return 1;
}
