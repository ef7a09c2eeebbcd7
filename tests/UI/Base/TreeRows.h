#pragma once

// A tree as the user sees it, and where its rows are made.

#include "UI/Base/VirtualStringTree.h"

#include <QApplication>
#include <QThread>

#include <initializer_list>
#include <string>
#include <vector>

// Each row's text, level, check box and whether it is open.
inline std::vector<std::string> TreeRows(TVirtualStringTree& ATree)
{
    std::vector<std::string> rows;
    for (TVirtualNode* node = ATree.GetFirst(); node != nullptr; node = ATree.GetNext(node))
    {
        std::string row;
        for (const TVirtualNode* parent = node->Parent(); parent != nullptr; parent = parent->Parent())
            row += "  ";
        row += ATree.OnGetText(&ATree, node, 0);
        row += node->Checked() ? " [x]" : " [ ]";
        row += node->Expanded() ? " open" : "";
        rows.push_back(row);
    }
    return rows;
}

// Counts the rows the trees make from now on, and those made on the window's thread.
struct TRowsMade
{
    explicit TRowsMade(std::initializer_list<TVirtualStringTree*> ATrees)
    {
        for (TVirtualStringTree* tree : ATrees)
            tree->OnInitNode = [this, made = tree->OnInitNode](TVirtualStringTree* ASender, TVirtualNode* ANode)
            {
                ++All;
                OnTheWindowsThread += QThread::currentThread() == qApp->thread() ? 1 : 0;
                made(ASender, ANode);
            };
    }

    // Touched by the load's work and read by the test after it.
    int All = 0;
    int OnTheWindowsThread = 0;
};
