/*
 * Resolves Ada unit names to source file paths through a project tree, for a provider that may own
 * that tree and its environment. Get_Unit_Filename asks the root project for the unit's file, then
 * turns it into a full name through the tree. The last answer is cached, so repeated queries for
 * the same unit skip the lookup. Moves hand the tree and environment over and leave the source
 * with null pointers. Release frees both only when the provider owns them.
 */
#include "libadalang/project_provider.hpp"

#include <utility>

namespace Libadalang::Project_Provider {

namespace Projects = GNATCOLL::Projects;

Project_Unit_Provider::Project_Unit_Provider(Projects::Project_Tree* tree,
                                             Projects::Project_Environment* env,
                                             bool is_project_owner)
    : tree_(tree), env_(env), is_project_owner_(is_project_owner) {}

Project_Unit_Provider::Project_Unit_Provider(Project_Unit_Provider&& other) noexcept
    : tree_(std::exchange(other.tree_, nullptr)),
      env_(std::exchange(other.env_, nullptr)),
      is_project_owner_(other.is_project_owner_),
      last_answer_(std::move(other.last_answer_)) {}

Project_Unit_Provider& Project_Unit_Provider::operator=(Project_Unit_Provider&& other) noexcept {
    if (this != &other) {
        // Freeing this provider's own tree first keeps it from leaking; the self-check stops it
        // from freeing the tree it is about to take.
        Release();
        tree_ = std::exchange(other.tree_, nullptr);
        env_ = std::exchange(other.env_, nullptr);
        is_project_owner_ = other.is_project_owner_;
        last_answer_ = std::move(other.last_answer_);
    }
    return *this;
}

Project_Unit_Provider::~Project_Unit_Provider() { Release(); }

void Project_Unit_Provider::Release() noexcept {
    last_answer_.reset();
    if (is_project_owner_) {
        // The tree refers to its environment until it is unloaded.
        delete tree_;
        delete env_;
    }
    tree_ = nullptr;
    env_ = nullptr;
}

std::string Project_Unit_Provider::Get_Unit_Filename(const Langkit_Support::Text::Text_Type& name,
                                                     Analysis::Analysis_Unit_Kind kind) const {
    // A moved-from or released provider answers with an empty name.
    if (tree_ == nullptr) return {};
    // Only one answer is kept, and an empty answer for a missing unit is cached too.
    if (last_answer_ && last_answer_->Kind == kind && last_answer_->Name == name) return last_answer_->File;
    const Projects::Project_Type root = tree_->Root_Project();
    const std::string file = Projects::File_From_Unit(
        root, Langkit_Support::Text::Encode(name, "utf-8"),
        kind == Analysis::Analysis_Unit_Kind::Unit_Body ? Projects::Unit_Parts::Unit_Body
                                                        : Projects::Unit_Parts::Unit_Spec,
        "Ada");
    const std::string answer =
        file.empty() ? std::string()
                     : tree_->Create(file, root, /*use_source_path=*/true, /*use_object_path=*/false).Full_Name();
    last_answer_ = Answer{name, kind, answer};
    return answer;
}

Project_Unit_Provider Create_Project_Unit_Provider(Projects::Project_Tree_Access tree,
                                                   Projects::Project_Environment_Access env) {
    // Both handles give up ownership, so the provider deletes the tree and the environment when it
    // is released.
    Project_Unit_Provider provider(tree.release(), env.release(), /*is_project_owner=*/true);
    return provider;
}

}  // namespace Libadalang::Project_Provider
