// Libadalang.Project_Provider: a unit provider that finds the file of a unit
// through a loaded GNATCOLL project tree. A program that uses it links the
// target gnatcoll.
#pragma once

#include <optional>
#include <string>

#include "gnatcoll/projects.hpp"
#include "libadalang/analysis.hpp"

namespace Libadalang::Project_Provider {

class Project_Unit_Provider : public Analysis::Unit_Provider_Interface {
public:
    // With Is_Project_Owner, the provider releases the tree (unloaded first)
    // and then the environment when it is destroyed.
    Project_Unit_Provider(GNATCOLL::Projects::Project_Tree* tree,
                          GNATCOLL::Projects::Project_Environment* env, bool is_project_owner);
    Project_Unit_Provider(Project_Unit_Provider&& other) noexcept;
    Project_Unit_Provider& operator=(Project_Unit_Provider&& other) noexcept;
    Project_Unit_Provider(const Project_Unit_Provider&) = delete;
    Project_Unit_Provider& operator=(const Project_Unit_Provider&) = delete;
    ~Project_Unit_Provider() override;

    // The full name of the file that holds the unit, as the root project's
    // naming scheme and source directories say; "" when the project does not know it.
    std::string Get_Unit_Filename(const Langkit_Support::Text::Text_Type& name,
                                  Analysis::Analysis_Unit_Kind kind) const override;

private:
    void Release() noexcept;

    GNATCOLL::Projects::Project_Tree* tree_;
    GNATCOLL::Projects::Project_Environment* env_;
    bool is_project_owner_;
    // A loaded tree answers the same for a unit every time, and each answer
    // costs the library a dozen path resolutions. The conversion of a body
    // asks for its specification several times in a row: the last answer is
    // kept (all of them would cost memory for thousands of units).
    struct Answer {
        Langkit_Support::Text::Text_Type Name;
        Analysis::Analysis_Unit_Kind Kind = Analysis::Analysis_Unit_Kind::Unit_Specification;
        std::string File;
    };
    mutable std::optional<Answer> last_answer_;
};

// A provider that owns Tree and Env. (A caller that keeps them uses the
// constructor without ownership.)
Project_Unit_Provider Create_Project_Unit_Provider(GNATCOLL::Projects::Project_Tree_Access tree,
                                                   GNATCOLL::Projects::Project_Environment_Access env);

}  // namespace Libadalang::Project_Provider
