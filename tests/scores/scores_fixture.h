// What the scores tests share: a fresh database of each backend. SQLite always; PostgreSQL when
// $SKARVEL_TEST_POSTGRES names a server (tests/scores/postgres.sh starts a throwaway cluster and
// sets it), each test in a database of its own.
#pragma once

#include <libpq-fe.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scores/database.h"

namespace sk::scores::testing {

inline std::string postgresServer() {
    const char* env = std::getenv("SKARVEL_TEST_POSTGRES");
    return env ? env : "";
}

// A new, empty database of `backend` ("sqlite" or "postgresql"); its setting.
inline std::string freshDatabase(const std::string& backend) {
    static std::atomic<int> counter{0};
    const std::string name =
        "scores_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    if (backend == "sqlite") {
        const std::string path = ::testing::TempDir() + name + ".db";
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
        return "sqlite:" + path;
    }
    const std::string server = postgresServer();  // postgresql://user@host:port
    PGconn* c = PQconnectdb((server + "/postgres").c_str());
    if (PQstatus(c) == CONNECTION_OK) PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
    PQfinish(c);
    return server + "/" + name;
}

inline std::vector<std::string> backends() {
    std::vector<std::string> out{"sqlite"};
    if (!postgresServer().empty()) out.push_back("postgresql");
    return out;
}

}  // namespace sk::scores::testing
