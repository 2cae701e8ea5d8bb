#pragma once

namespace tarnwick {

class TUniConnection;

/// The transaction of one item on its destination: what the item does there
/// (creating its table, emptying it, its rows, its indexes) is kept by Commit
/// or undone by Rollback, so a table is either the item's whole result or
/// exactly as it was. One that ends neither way is rolled back; a process
/// that dies meanwhile leaves the database's journal to undo it.
class TItemTransaction {
public:
    /// What to do about a transaction already open on the connection.
    enum class TOpen {
        /// It is work left over (a statement of the SQL window): roll it back
        /// and begin anew, so that it is not committed with the item.
        RollBackLeftover,
        /// It is the item's, begun around this work: take part in it; Commit
        /// and Rollback then leave it to its owner.
        JoinOpen,
    };

    /// Begins on the connection (not owned) when its kind can roll back
    /// rows; a null connection (no database destination) does nothing.
    TItemTransaction(TUniConnection* connection, TOpen open);
    ~TItemTransaction();
    TItemTransaction(const TItemTransaction&) = delete;
    TItemTransaction& operator=(const TItemTransaction&) = delete;

    /// Keeps the item's work. TWriteGroupError when the commit fails (the
    /// transaction is then rolled back) or the database already rolled it back.
    void Commit();
    /// Undoes the item's work; a failure to do so is logged.
    void Rollback();
    bool Active() const { return m_active; }

private:
    TUniConnection* m_connection = nullptr; // not owned
    bool m_active = false;
};

} // namespace tarnwick
