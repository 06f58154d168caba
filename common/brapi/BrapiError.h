#pragma once

#include "AppError.h"

// What went wrong with a BrAPI call, in words for the user (naming the server,
// saying what to do), and its kind for the code that decides what comes next.
class BrapiError : public AppError
{
public:
    enum class Kind {
        Address,     // no usable base URL
        Token,       // 401 or 403
        NotFound,    // 404
        Refused,     // another 4xx: the server read the request and refused it
        ServerFault, // 5xx: the server may have done part of it
        Timeout,     // no answer in time: the server may have done it
        Dropped,     // the connection closed before the answer: the server may have done it
        NoConnection, // refused, no such host, no route: nothing reached the server
        Certificate, // the server's certificate was not trusted: nothing was sent
        NotBrapi,    // an answer, but no BrAPI reply
    };

    BrapiError(Kind kind, QString message) : AppError(std::move(message)), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    // Whether the server may have acted on a request though no answer says so.
    bool uncertain() const { return m_kind == Kind::ServerFault || m_kind == Kind::Timeout || m_kind == Kind::Dropped; }

private:
    Kind m_kind;
};
