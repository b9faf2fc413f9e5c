// A small tmpfs for tests of full disks and read-only folders.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>

#include <string>

// A small tmpfs mounted on dir (read-only when asked), for full disks and
// read-only folders that hold even for root; unmounted when it goes. ok is
// false where mounting is not allowed (not root, or a container without it).
struct TmpfsMount {
    std::string dir;
    bool ok;
    TmpfsMount(const std::string &where, int kilobytes, bool read_only) : dir(where) {
        mkdir(dir.c_str(), 0755);
        std::string options = "size=" + std::to_string(kilobytes) + "k";
        ok = mount("tmpfs", dir.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) == 0;
    }
    ~TmpfsMount() {
        if (ok) umount2(dir.c_str(), MNT_DETACH);
    }
};
