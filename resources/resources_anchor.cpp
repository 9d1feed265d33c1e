// The resource set is compiled in by the build; this library only carries it.
namespace deskly_resources {
int Anchor() { return 0; }
}  // namespace deskly_resources
