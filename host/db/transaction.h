#pragma once
// One transaction on a connection, for work that must be stored whole or not at all: begun by
// the constructor, made lasting by commit(), undone by the destructor otherwise.

namespace vaxor::db {

class Connection;

class Transaction {
 public:
  // ScriptError 3704 when the connection is closed, the engine's error when one is open.
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace vaxor::db
