import QtQuick
import QtTest
import Qor.Kit

Item {
    id: root
    width: 400
    height: 300

    Component {
        id: crossComponent
        AnimatedCrossSlide {
            width: 200
            firstComponent: Rectangle { implicitHeight: 40; color: "red" }
            secondComponent: Rectangle { implicitHeight: 100; color: "blue" }
        }
    }
    Component {
        id: enterComponent
        FadeScaleEnterBox { Rectangle { width: 50; height: 50 } }
    }
    Component { id: enteringCard; CommonCard { width: 100; height: 60; enterAnimation: true } }
    Component { id: standingCard; CommonCard { width: 100; height: 60 } }
    Component {
        id: switcherComponent
        FadeScaleBox {
            property int k: 0
            key: k
            sourceComponent: Rectangle { implicitWidth: 20; implicitHeight: 20 }
        }
    }

    TestCase {
        name: "ContentBoxes"
        when: windowShown

        function test_crossSlideStartsOnSecondWithoutSlide() {
            const slide = createTemporaryObject(crossComponent, root, { crossSlideState: AnimatedCrossSlide.ShowSecond })
            compare(slide.value, 1)
            verify(!slide.running)
            verify(slide.secondInFront)
            compare(slide.secondItem.opacity !== undefined, true)
            compare(slide.implicitHeight, 100)
        }

        function test_crossSlideSwitchesAndReversesMidway() {
            const slide = createTemporaryObject(crossComponent, root)
            verify(!slide.secondInFront)
            compare(slide.implicitHeight, 40)
            slide.crossSlideState = AnimatedCrossSlide.ShowSecond
            verify(slide.running)
            verify(slide.secondInFront)          // forward: the second is in front at once
            tryVerify(() => slide.value > 0.1, 1000)
            const mid = slide.value
            slide.crossSlideState = AnimatedCrossSlide.ShowFirst
            verify(!slide.secondInFront)         // backward: the first is in front
            verify(slide.value <= mid + 0.05)    // reverses from where it stood
            if (mid < 1) verify(slide.running)
            tryVerify(() => !slide.running && slide.value === 0, 1000)
            compare(slide.firstAnimation, 1)
            compare(slide.secondAnimation, 0)
            tryCompare(slide, "implicitHeight", 40, 1000)
        }

        function test_crossSlideBackChildTakesNoInput() {
            const slide = createTemporaryObject(crossComponent, root)
            slide.crossSlideState = AnimatedCrossSlide.ShowSecond
            tryVerify(() => !slide.running, 1000)
            verify(slide.secondItem.parent.enabled)
            verify(!slide.firstItem.parent.enabled)
            verify(!slide.firstItem.parent.visible)
            tryCompare(slide, "implicitHeight", 100, 1000)
        }

        function test_enterBoxEntersOnce() {
            const box = createTemporaryObject(enterComponent, root)
            verify(box.entering)
            tryVerify(() => box.progress >= 0.3, 1000)
            compare(box.children[0].opacity, 1)   // opaque from 30 % on
            verify(box.children[0].scale < 1)     // while still growing
            tryVerify(() => !box.entering, 1000)
            compare(box.children[0].scale, 1)
            box.width = 120                       // a configuration change does not replay
            verify(!box.entering)
        }

        // The card's own entrance is the enter box's: opaque from 30 % on while it still
        // grows, then at full size with nothing left running; never replayed.
        function test_cardEntersOnceWhenAskedAsItIsMade() {
            const card = createTemporaryObject(enteringCard, root)
            verify(card.entering)
            verify(card.opacity < 1)
            verify(card.scale < 1 && card.scale >= 0.7)
            tryVerify(() => card.opacity === 1 && card.entering, 1000)
            verify(card.scale < 1)
            tryVerify(() => !card.entering, 1000)
            compare(card.opacity, 1)
            compare(card.scale, 1)
            card.enterAnimation = false
            card.enterAnimation = true
            verify(!card.entering)
            compare(card.scale, 1)

            const still = createTemporaryObject(standingCard, root)
            verify(!still.entering)
            compare(still.opacity, 1)
            compare(still.scale, 1)
            still.enterAnimation = true          // too late: set after the card is made
            verify(!still.entering)
            compare(still.scale, 1)
        }

        function test_sameKeyUpdatesInPlaceOtherKeySwitches() {
            const box = createTemporaryObject(switcherComponent, root)
            const first = box.currentItem
            compare(box.leavingCount, 0)
            box.k = 0
            compare(box.currentItem, first)
            box.k = 1
            verify(box.currentItem !== first)
            compare(box.leavingCount, 1)
            tryCompare(box, "leavingCount", 0, 1000)
        }
    }
}
