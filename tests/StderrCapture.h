/*
 * Points fd 2 at a temporary file, so both stdio output and direct writes to the descriptor are
 * caught, and keeps a duplicate of the old one in saved_. The first restore() puts it back, after
 * which text() reads the file from its start.
 */
#pragma once
// Collects what is written to stderr (fd 2) while it lives: text() or lines()
// end the capture and give it back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        char name[] = "/tmp/mergefall-stderr-XXXXXX";
        fd_ = mkstemp(name);
        // The open descriptor keeps the file usable after its name is gone.
        unlink(name);
        saved_ = dup(2);
        dup2(fd_, 2);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        std::string out;
        lseek(fd_, 0, SEEK_SET);
        char buf[4096];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        return out;
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    void restore() {
        // Makes the destructor's call do nothing once text() has restored stderr.
        if (saved_ < 0) return;
        // Buffered output must reach the file before fd 2 leaves it.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    int fd_ = -1;
    int saved_ = -1;
};
