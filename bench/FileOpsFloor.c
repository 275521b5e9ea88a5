/*
 * Applies one operation, in plain system calls, to the regular files of a directory, as a lower
 * bound to time the program's own operations against. EachFile first collects the names, then
 * hands them one by one to the callback its caller chose; the first failure ends the walk, and
 * files already handled stay changed. The name table is static, so calls must not overlap.
 */
#define _GNU_SOURCE
#include "FileOpsFloor.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* n counts from 0 in the order the names were read; a nonzero result stops the walk. */
typedef int (*Visit)(const char* dir, const char* name, long n, void* context);

static long EachFile(const char* dir, Visit visit, void* context) {
  DIR* d = opendir(dir);
  if (!d) return -1;
  /* The names first: the calls change the directory being read. */
  static char names[40000][64];
  long count = 0;
  struct dirent* e;
  while ((e = readdir(d)) != NULL && count < 40000)
    if (e->d_type == DT_REG) snprintf(names[count++], sizeof names[0], "%s", e->d_name);
  closedir(d);
  for (long i = 0; i < count; ++i)
    if (visit(dir, names[i], i, context) != 0) return -1;
  return count;
}

static int Unlink(const char* dir, const char* name, long n, void* context) {
  char path[4096];
  (void)n, (void)context;
  snprintf(path, sizeof path, "%s/%s", dir, name);
  return unlink(path);
}

static int Rename(const char* dir, const char* name, long n, void* context) {
  char from[4096], to[4096];
  (void)context;
  snprintf(from, sizeof from, "%s/%s", dir, name);
  /* For n = 12 the new name is Z0000012.MSG. */
  snprintf(to, sizeof to, "%s/Z%07ld.MSG", dir, n);
  return rename(from, to);
}

static int Move(const char* dir, const char* name, long n, void* context) {
  const char* target = (const char*)context;
  char from[4096], temporary[4096], to[4096], buffer[65536];
  snprintf(from, sizeof from, "%s/%s", dir, name);
  snprintf(temporary, sizeof temporary, "%s/~tmp%ld", target, n);
  snprintf(to, sizeof to, "%s/%s", target, name);
  int in = open(from, O_RDONLY | O_CLOEXEC);
  int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) return -1;
  ssize_t got;
  while ((got = read(in, buffer, sizeof buffer)) > 0)
    if (write(out, buffer, (size_t)got) != got) return -1;
  /* The data must reach the disk before the rename, or a crash could leave the final name on an
     incomplete file. */
  if (fsync(out) != 0 || close(out) != 0 || close(in) != 0) return -1;
  if (rename(temporary, to) != 0) return -1;
  /* Syncing the directory makes the rename itself durable; only after that is the source removed. */
  int d = open(target, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0 || fsync(d) != 0 || close(d) != 0) return -1;
  return unlink(from);
}

long UnlinkFloor(const char* dir) { return EachFile(dir, Unlink, NULL); }
long RenameFloor(const char* dir) { return EachFile(dir, Rename, NULL); }
long MoveFloor(const char* from, const char* to) { return EachFile(from, Move, (void*)to); }
