// web_files.h -- the web build's files from a folder (--web DIR), with a
// precompressed sibling (FILE.br, FILE.gz) sent when the client takes it.
#pragma once

#include <string>

// one answer; lives as long as its request
struct WebFile {
    int status;  // 200, 400 (a path that leaves the folder), 404
    std::string body;
    std::string content_type;
    std::string content_encoding;  // "br", "gzip" or empty
};

// root: the folder as realpath gives it. url_path: the request's path,
// already percent-decoded. accept_encoding: the request's header.
void web_file(const std::string &root, const std::string &url_path, const std::string &accept_encoding,
              WebFile *out);

// true when the Accept-Encoding header takes the coding (a q of 0 refuses it)
bool accepts_encoding(const std::string &header, const char *coding);
